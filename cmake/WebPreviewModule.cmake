# The web engine's preview view is a module the program loads on first use (IXHTMLPreviewModule),
# so that a start does not load the engine's libraries. The module links Qt and takes the few
# symbols of ours it needs from the program that loads it, which exports only those.

# Exports from a program (or test) that loads the module what the module takes from it. The
# vtable: clang's builds store it in the module's views while they are built (GCC's leave it out).
function(ix_export_for_web_preview_module target)
  set(imports
    _ZTI17IXHTMLPreviewView
    _ZTV17IXHTMLPreviewView
    _ZN17IXHTMLPreviewViewD2Ev
    _ZN17IXHTMLPreviewView14installFactoryESt8functionIFSt10unique_ptrIS_St14default_deleteIS_EEP7QWidgetEE
    _ZN19PLExceptionBoundary6caughtE16PLSourceLocation)
  foreach(symbol IN LISTS imports)
    target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=${symbol}")
  endforeach()
endfunction()

# The module "ideaflux-webpreview.so" beside the program, installed in <prefix>/lib/ideaflux.
function(ix_web_preview_module sources)
  add_library(IdeafluxWebPreview MODULE ${sources})
  target_include_directories(IdeafluxWebPreview PRIVATE "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(IdeafluxWebPreview PRIVATE Qt6::Widgets Qt6::WebEngineWidgets Qt6::Quick)
  ix_warnings(IdeafluxWebPreview)
  set_target_properties(IdeafluxWebPreview PROPERTIES PREFIX "" OUTPUT_NAME ideaflux-webpreview
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/src")
  install(TARGETS IdeafluxWebPreview LIBRARY DESTINATION lib/ideaflux)
endfunction()

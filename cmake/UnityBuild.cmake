# CI compiles the sources of each library and test program in batches (unity build): one
# compiler run per batch parses the shared headers and instantiates the shared templates once.
# Off by default: a batch names its sources by absolute path, so it misses ccache in another
# checkout, and one edited source recompiles its whole batch.
option(IX_UNITY_BUILD "Compile each library's and test program's sources in batches" OFF)
set(IX_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per batch when IX_UNITY_BUILD is on")

# Sources compiled on their own even then: a name at their file scope (in an anonymous
# namespace, a static, a type alias) is also declared by another source of their batch. A new
# clash breaks the CI build with a redefinition or an ambiguous call: give the name a more
# telling one, or list the source here.
set(IX_UNITY_SKIP
  src/DocumentModel/IXMCStoring.cpp
  src/DocumentModel/IXNodeElementRegistry.cpp
  src/DocumentModel/IXReferenceNode.cpp
  src/DocumentModel/IXStyleSheetNode.cpp
  src/DocumentViews/IXDragFloatingTool.cpp
  src/DocumentViews/IXOutlineModel.cpp
  src/DocumentViews/IXSelectionTool.cpp
  src/DocumentViews/IXWindowControllerLookup.cpp
  src/DocumentWindow/Commands/IXContextMenus.cpp
  src/DocumentWindow/Commands/IXNodeCommands.cpp
  src/DocumentWindow/Commands/IXPackAndGoCommand.cpp
  src/DocumentWindow/Commands/IXViewCommands.cpp
  src/DocumentWindow/Dialogs/IXDialogs.cpp
  src/DocumentWindow/Templates/IXTemplateController.cpp
  src/DocumentWindow/Templates/IXTemplateStorage.cpp
  src/DocumentWindow/Templates/IXTemplateStoring.cpp
  src/DocumentWindow/Window/IXQuickViewController.cpp
  src/DocumentWindow/Window/IXWindowNoteEditor.cpp
  src/DocumentWindow/Window/IXWindowToolbar.cpp
  src/ExportPanels/IXExportRunner.cpp
  src/ExportPanels/IXHTMLExportViewController.cpp
  src/ExportPanels/IXHTMLOptionControls.cpp
  src/ExportPanels/IXPictureExportViewController.cpp
  src/ExportPanels/IXRTFExportViewController.cpp
  src/ExportPanels/IXSiteExport.cpp
  src/ExportPanels/IXWordExportPane.cpp
  src/HTMLExport/IXHTMLTemplateLibrary.cpp
  src/Inspectors/Inspectors/IXCommentInspector.cpp
  src/Inspectors/Inspectors/IXMindMapInspector.cpp
  src/Inspectors/Inspectors/IXPictureInspector.cpp
  src/Inspectors/Notes/IXNoteFormatPanel.cpp
  src/Inspectors/Notes/IXTextNoteInspector.cpp
  src/Inspectors/Notes/IXTextNoteViews.cpp
  src/Inspectors/ObjectList/IXReferenceInfoCell.cpp
  src/Inspectors/Overview/IXOverviewInspector.cpp
  src/Inspectors/Panels/IXSlaveFrameView.cpp
  src/Inspectors/Search/IXSearchController.cpp
  src/Inspectors/Search/IXSpellCheckingController.cpp
  src/MediaLibrary/IXMCMediaController.cpp
  src/MediaLibrary/IXMCMediaController_Actions.cpp
  src/Office/IXPowerPointExport.cpp
  src/Office/IXPowerPointPackage.cpp
  src/Office/IXWordDocumentImporter.cpp
  src/Office/IXWordExport.cpp
  src/Office/IXWordParagraphText.cpp
  src/Platform/Drawing/PLBezierPathRoundedPolygons.cpp
  src/Platform/Drawing/PLBezierSegment.cpp
  src/Platform/System/PLMouseTracking.cpp
  src/Platform/Text/PLTextLayout.cpp
  src/Platform/XML/PLPropertyList.cpp
  src/Platform/XML/PLXMLDocument.cpp
  src/Platform/XML/PLXMLXPath.cpp
  src/Utilities/UTDateTimeFormatter.cpp
  src/Utilities/UTZlibData.cpp
  src/WindowsProject/ProjectFile/IXWINProjectFile.cpp
  src/WindowsProject/ProjectFile/IXWINRepository.cpp
  src/WindowsProject/Writer/IXPSEWriter.cpp
  tests/DocumentModel/IXDocumentModelTests.cpp
  tests/DocumentModel/IXDocumentUndoTests.cpp
  tests/DocumentModel/IXStyleLookupTests.cpp
  tests/DocumentModel/IXStyleNodeTests.cpp
  tests/DocumentModel/IXStyleSheetTests.cpp
  tests/DocumentViews/IXPrintLayoutViewTests.cpp
  tests/DocumentViews/IXPrintingViewTests.cpp
  tests/DocumentWindow/IXMapViewDropTests.cpp
  tests/HTMLExport/IXHTMLSiteToolTests.cpp
  tests/HTMLExport/IXPageTemplateTests.cpp
  tests/Inspectors/IXSlavePanelTests.cpp
  tests/MapLayout/IXConnectionCellTests.cpp
  tests/MapLayout/IXHostileMapTests.cpp
  tests/MapLayout/IXLayoutStyleReadingTests.cpp
  tests/MapLayout/IXPictureCellTests.cpp
  tests/MapLayout/IXShippedIconsRenderTests.cpp
  tests/MapLayout/IXTextCellTests.cpp
  tests/MapLayout/IXTimelineRulerTests.cpp
  tests/MediaCatalog/IXMCStorageTests.cpp
  tests/Office/IXOfficeCutShortImportTests.cpp
  tests/Office/IXPowerPointPackageTests.cpp
  tests/Office/IXPowerPointTextTests.cpp
  tests/Office/IXWordBinaryImportTests.cpp
  tests/Office/IXWordImportHostileTests.cpp
  tests/Office/IXWordImportRoundTripTests.cpp
  tests/Office/IXWordImportTests.cpp
  tests/Platform/PLBezierPathLengthTests.cpp
  tests/Platform/PLBezierPathTests.cpp
  tests/Platform/PLGraphicsContextTests.cpp
  tests/Platform/PLRTFWriterTests.cpp
  tests/Platform/PLSvgPictureTests.cpp
  tests/Utilities/UTFileOperationsTests.cpp
  tests/WindowsProject/IXWINProjectFileTests.cpp
  tests/WindowsProject/IXWINWriterTests.cpp
)

# ix_unity(<target> <sources>...): batches the target's sources when IX_UNITY_BUILD is on.
function(ix_unity target)
  if(NOT IX_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${IX_UNITY_BATCH_SIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch every source is an included file, which GCC holds to a rule meant for
    # headers: no class there may derive from or hold a type of an anonymous namespace (as
    # each test fixture of a source does). Builds without batches keep the warning.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
    if(relative IN_LIST IX_UNITY_SKIP)
      set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

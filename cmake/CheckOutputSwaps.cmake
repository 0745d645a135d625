# Checks that every file or folder the program and its tools write is put in place through
# PLOutput: a file opened for writing, a rename or a save file anywhere else is a second way of
# writing output, with its own faults (an old file truncated before the new one is whole, a
# half-written file left behind, a folder only its owner can read). Lines of src/ and tools/
# that open a file for writing (QFile::open with a writing mode, std::ofstream, fopen and
# open(2) with writing flags, a PDF writer, printer or picture saved to a file name, a file
# copied or linked), rename or use QSaveFile outside the allowed files are reported. Writes
# into memory (a QBuffer named buffer) and into an output's device are not.
#
#   cmake -DSOURCE_DIR=<tree> -P CheckOutputSwaps.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "CheckOutputSwaps: SOURCE_DIR is not set")
endif()

# Each with the reason its writes are sound.
set(allowed
  src/Platform/System/PLOutput.h   # the helper itself
  src/Platform/System/PLOutput.cpp
  src/MediaCatalog/IXMCPlistFiles.cpp   # moves an unreadable catalog file aside, writes nothing
  # Fill the hidden folder a PLOutput made beside the site (pages, pictures, copies of the
  # additional folders), swapped in only when whole.
  src/HTMLExport/IXHTMLSiteWriter.cpp
  src/HTMLExport/IXSiteExport.cpp
  # Extracts an archive into a folder its caller made: the template library into a PLOutput
  # folder.
  src/Utilities/UTZipArchive.cpp
  # Copies to a new path only (never over a file); no writer of the program uses it.
  src/Utilities/UTFileOperations.cpp
  # Pack and Go's own working folder and the zip tool's log beside the target (new names,
  # never a file of the user's, removed whatever happens); the archive is swapped in by
  # PLOutput::swapIn.
  src/WindowsProject/PackAndGo/IXPackAndGoConverter.cpp
  # Private copies of the document and the converter's settings in a temporary folder of its
  # own, for the Word converter tool.
  src/Office/IXWordBinaryDocumentImporter.cpp
  # Names the file in the print panel; the pages go to it through IXPrintingView::writePDF.
  src/DocumentWindow/Documents/IXPrintOperation.cpp
  # Generators of the shipped resources, run into the tree they are pointed at while building;
  # a failed run fails the build.
  tools/BranchIcons/BranchIcons.cpp
  tools/ButtonPictures/ButtonPictures.cpp
  tools/HTMLTemplates/HTMLTemplates.cpp
  tools/PictureSupport/PictureSupport.h
  tools/ReferencePictures/ReferencePictures.cpp
  tools/ShellPictures/ShellPictures.cpp
)
set(swaps "QSaveFile|(^|[^A-Za-z0-9_])rename(at2?)?[ \t]*\\(")
set(opens "\\.open[ \t]*\\([^)]*(WriteOnly|ReadWrite|Append|Truncate)|std::o?fstream|f(d)?open[ \t]*\\([^,]*,[ \t]*\"[^\"]*[wa+]|O_(WRONLY|RDWR|CREAT|TRUNC|APPEND)|(^|[^A-Za-z0-9_])creat[ \t]*\\(")
set(named "Q(PdfWriter|ImageWriter)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({][ \t]*[^&)} \t]|setOutputFileName|\\.save[ \t]*\\([ \t]*[^)&* \t]")
set(copies "QFile::(copy|link)|copy_file|copy_symlink|create_(hard_|directory_)?symlink")
# In memory, or into the device of a PLOutput.
set(ignored "(^|[^A-Za-z0-9_])buffer\\.open[ \t]*\\(|\\.device\\(\\)")

include("${CMAKE_CURRENT_LIST_DIR}/SourceLineScan.cmake")
ix_scan_source_lines(PATTERN "${swaps}|${opens}|${named}|${copies}" IGNORED "${ignored}" ALLOWED ${allowed}
  FOLDERS src tools WHAT "writes output outside PLOutput" SUMMARY "lines write output outside PLOutput")

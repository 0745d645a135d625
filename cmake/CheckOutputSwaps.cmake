# Checks that every file or folder the program and its tools write is put in place through
# PLOutput: a rename or a save file anywhere else is a second way of swapping output in, with
# its own faults (a half-written file left behind, a folder only its owner can read). Lines of
# src/ and tools/ that rename or use QSaveFile outside the allowed files are reported.
#
#   cmake -DSOURCE_DIR=<tree> -P CheckOutputSwaps.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "CheckOutputSwaps: SOURCE_DIR is not set")
endif()

set(allowed
  src/Platform/System/PLOutput.h   # the helper itself
  src/Platform/System/PLOutput.cpp
  src/MediaCatalog/IXMCPlistFiles.cpp   # moves an unreadable catalog file aside, writes nothing
)
# QSaveFile, or a call of rename (QFile::rename, QDir's, std::rename, ::rename, renameat).
set(pattern "QSaveFile|(^|[^A-Za-z0-9_])rename(at2?)?[ \t]*\\(")

include("${CMAKE_CURRENT_LIST_DIR}/SourceLineScan.cmake")
ix_scan_source_lines(PATTERN "${pattern}" ALLOWED ${allowed} FOLDERS src tools
  WHAT "swaps output in outside PLOutput" SUMMARY "lines swap output in outside PLOutput")

# Checks that every thread src/ starts goes through the worker facility (PLWorkers,
# PLWorkerThread, PLWorkerPool), which holds the one "no thread: run it here" fallback: a
# thread started anywhere else is reported with its line, so that it is noticed. A file
# allowed to start its own says why in the list below.
#
#   cmake -DSOURCE_DIR=<tree> -P CheckThreadStarts.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "CheckThreadStarts: SOURCE_DIR is not set")
endif()

set(allowed
  # The facility itself.
  src/Platform/Core/PLWorkers.h
  src/Platform/Core/PLWorkers.cpp
  src/Platform/Core/PLWorkerThread.h
  src/Platform/Core/PLWorkerThread.cpp
  src/Platform/Core/PLWorkerPool.h
  src/Platform/Core/PLWorkerPool.cpp
  # A transform recurses deeply: it runs on a thread with a stack of its own size, which it
  # cannot have on the calling thread, so there is no fallback to share.
  src/Platform/XML/PLXSLTStyleSheet.cpp
)
# A thread object or a start of one (not std::thread::id or std::this_thread), a pool, a task
# for some pool, or the cores asked of the system rather than of PLWorkers::cores().
set(pattern "std::j?thread([^:]|$)|QThread::create|new QThread[^A-Za-z]|QThreadPool|std::async|QtConcurrent|pthread_create|hardware_concurrency|idealThreadCount")

include("${CMAKE_CURRENT_LIST_DIR}/SourceLineScan.cmake")
ix_scan_source_lines(PATTERN "${pattern}" ALLOWED ${allowed}
  WHAT "starts a thread outside PLWorkers" SUMMARY "threads started outside PLWorkers")

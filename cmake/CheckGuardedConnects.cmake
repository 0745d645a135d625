# Checks that every signal connected in src/ reaches our code through an exception boundary
# (PLExceptionBoundary::connect): a plain connect is allowed only when its slot is a member of
# one of Qt's own classes ("&QEventLoop::quit", "&QObject::deleteLater"), which throws nothing of
# ours. New plain connects are reported with their line, so they are noticed.
#
#   cmake -DSOURCE_DIR=<tree> -P CheckGuardedConnects.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "CheckGuardedConnects: SOURCE_DIR is not set")
endif()

set(allowed
  src/Platform/Core/PLExceptionBoundary.h   # the boundary's own connect
  src/NetworkModule/PLNetworkModuleEntry.cpp   # calls the program only through PLWebTransfer's guarded function
)
# A call of connect (QObject::connect, a member's connect) that is not the boundary's.
set(pattern "(^|[^A-Za-z_:])(QObject::)?connect\\(")
# The slot is a member function of a Qt class, the call's last argument on the line.
set(qtSlot "&Q[A-Za-z]+::[A-Za-z]+\\)")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
set(violations 0)
foreach(source IN LISTS sources)
  if(source IN_LIST allowed)
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "connect\\(")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "PLExceptionBoundary::connect\\(" "" rest "${line}")
    if(NOT rest MATCHES "${pattern}" OR rest MATCHES "${qtSlot}")
      continue()
    endif()
    string(STRIP "${line}" line)
    message("${source}: connects outside the exception boundary: ${line}")
    math(EXPR violations "${violations} + 1")
  endforeach()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} connects outside PLExceptionBoundary::connect")
endif()

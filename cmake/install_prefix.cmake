# SPDX-License-Identifier: GPL-2.0-or-later
# Run by `cmake --install` before anything is installed: a prefix that the
# installed files could not name is refused, and tunewerk_root is the prefix
# without a slash at its end ("" for /), for the paths that name it.
cmake_policy(VERSION 3.20)
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT prefix MATCHES "^/")
  message(FATAL_ERROR "the installation prefix must be an absolute path, not \"${prefix}\"")
endif()
# No file here can name a path with a control character; CMake reads a
# backslash in a path as a slash.
string(ASCII 1 first_control)
string(ASCII 31 last_control)
string(ASCII 127 delete)
foreach(path IN ITEMS "${prefix}" "$ENV{DESTDIR}")
  if(path MATCHES "[${first_control}-${last_control}${delete}\t\n]")
    message(FATAL_ERROR "the installation prefix or DESTDIR holds a control character")
  endif()
  if(path MATCHES "[\\\\]")
    message(FATAL_ERROR "the installation prefix or DESTDIR holds a backslash: \"${path}\"")
  endif()
endforeach()
string(REGEX REPLACE "/+$" "" tunewerk_root "${prefix}")

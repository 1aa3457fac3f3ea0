# SPDX-License-Identifier: GPL-2.0-or-later
# Run by `cmake --install` after the other rules: the launcher, the manual
# pages and the desktop entry with the installation prefix written into them.
# The prefix is data in each of them (quoted for sh, for roff and by the
# Desktop Entry rules), so that no character of it can run anything or break
# the file. install_prefix.cmake has checked it and set tunewerk_root.
cmake_policy(VERSION 3.20)
set(source "${CMAKE_CURRENT_LIST_DIR}/..")
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(root "${tunewerk_root}")
# A folder of GNUInstallDirs: below the prefix, or as given when absolute.
function(installed_folder dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${root}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
installed_folder("${TUNEWERK_BINDIR}" bindir)
installed_folder("${TUNEWERK_LIBDIR}/tunewerk" moduledir)
installed_folder("${TUNEWERK_DATADIR}/tunewerk" pkgdatadir)
installed_folder("${TUNEWERK_DATADIR}/applications" applicationsdir)
installed_folder("${TUNEWERK_MANDIR}/man1" man1dir)

# sh: inside single quotes every character stands for itself but the quote.
function(sh_quoted text out)
  string(REPLACE "'" "'\\''" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# roff: the text of a string definition, printed as it is.
function(roff_text text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "\"" "\\(dq" text "${text}")
  string(REPLACE "'" "\\(aq" text "${text}")
  string(REPLACE "`" "\\(ga" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE " " "\\ " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Desktop entry: the general escapes of a string value (the backslash), and in
# Exec also the quoting of an argument that holds a reserved character, with
# `"`, `` ` ``, `$` and `\` escaped inside the quotes, and `%` doubled.
function(desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(desktop_exec_argument text out)
  if(text MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "`" "\\`" text "${text}")
    string(REPLACE "$" "\\$" text "${text}")
    set(text "\"${text}\"")
  endif()
  string(REPLACE "%" "%%" text "${text}")
  desktop_string("${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Replaces the one line `from` of text by `to`, or stops: the installed file
# must not keep the placeholder.
function(replace_line text from to out name)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: no line ${from}")
  endif()
  string(REPLACE "${from}" "${to}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${TUNEWERK_FILLED_DIR}")

# The launcher.
file(READ "${source}/data/tunewerk-desktop" text)
sh_quoted("${bindir}" value)
replace_line("${text}" "bindir='@bindir@'\n" "bindir='${value}'\n" text tunewerk-desktop)
sh_quoted("${pkgdatadir}/demo" value)
replace_line("${text}" "demo='@pkgdatadir@/demo'\n" "demo='${value}'\n" text tunewerk-desktop)
file(WRITE "${TUNEWERK_FILLED_DIR}/tunewerk-desktop" "${text}")
file(INSTALL "${TUNEWERK_FILLED_DIR}/tunewerk-desktop" DESTINATION "${bindir}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# The manual pages name the installed folders through the strings Pf (the
# prefix), Bd (the program's), Md (the modules') and Dd (the data's), and
# give the version in their title line.
foreach(page tunewerk.1 tunewerk-desktop.1)
  file(READ "${source}/docs/${page}" text)
  foreach(string Pf Bd Md Dd)
    if(string STREQUAL "Pf")
      roff_text("${root}" value)
    elseif(string STREQUAL "Bd")
      roff_text("${bindir}" value)
    elseif(string STREQUAL "Md")
      roff_text("${moduledir}" value)
    else()
      roff_text("${pkgdatadir}" value)
    endif()
    string(REGEX MATCH "\n\\.ds ${string} [^\n]*\n" line "${text}")
    if(NOT line)
      message(FATAL_ERROR "${page}: no line .ds ${string}")
    endif()
    replace_line("${text}" "${line}" "\n.ds ${string} ${value}\n" text ${page})
  endforeach()
  string(REGEX MATCH "\n\\.TH [^\n]* TUNEWERK \"User Commands\"\n" line "${text}")
  if(NOT line)
    message(FATAL_ERROR "${page}: no line .TH ... TUNEWERK \"User Commands\"")
  endif()
  string(REPLACE " TUNEWERK \"User Commands\"" " \"TUNEWERK ${TUNEWERK_VERSION}\" \"User Commands\""
    filled "${line}")
  replace_line("${text}" "${line}" "${filled}" text ${page})
  file(WRITE "${TUNEWERK_FILLED_DIR}/${page}" "${text}")
  file(INSTALL "${TUNEWERK_FILLED_DIR}/${page}" DESTINATION "${man1dir}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# The desktop entry runs the launcher by its full path.
file(READ "${source}/data/tunewerk.desktop" text)
desktop_string("${bindir}/tunewerk-desktop" value)
replace_line("${text}" "\nTryExec=tunewerk-desktop\n" "\nTryExec=${value}\n" text tunewerk.desktop)
desktop_exec_argument("${bindir}/tunewerk-desktop" value)
replace_line("${text}" "\nExec=tunewerk-desktop\n" "\nExec=${value}\n" text tunewerk.desktop)
file(WRITE "${TUNEWERK_FILLED_DIR}/tunewerk.desktop" "${text}")
file(INSTALL "${TUNEWERK_FILLED_DIR}/tunewerk.desktop" DESTINATION "${applicationsdir}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

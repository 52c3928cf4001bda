# Installs BUILD into PREFIX and checks what a package gives a user: the programs, manual pages,
# menu entry and icons, the copyright file and changelog, and documentation whose every relative
# link leads to an installed file. SOURCE is the source tree (for the changelog's version).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()
set(doc share/doc/tarvo)
set(expected
  bin/tarvo bin/tarvo-script bin/tarvo-config
  share/man/man1/tarvo.1.gz share/man/man1/tarvo-script.1.gz share/man/man1/tarvo-config.1.gz
  share/applications/tarvo.desktop
  share/icons/hicolor/scalable/apps/tarvo.svg
  ${doc}/README.md ${doc}/copyright ${doc}/changelog.gz ${doc}/docs/controls.md)
foreach(n 16 22 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${n}x${n}/apps/tarvo.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(f bin/tarvo bin/tarvo-script bin/tarvo-config)
  file(READ ${PREFIX}/${f} head LIMIT 4 HEX)
  if(NOT head STREQUAL "7f454c46")
    message(FATAL_ERROR "${f} is not a program")
  endif()
endforeach()
# A PNG's width and height sit at bytes 16..23.
foreach(n 16 48 256)
  file(READ ${PREFIX}/share/icons/hicolor/${n}x${n}/apps/tarvo.png size OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${size}" 0 8 wh)
  string(SUBSTRING "${size}" 8 8 hh)
  math(EXPR w "0x${wh}")
  math(EXPR h "0x${hh}")
  if(NOT w EQUAL n OR NOT h EQUAL n)
    message(FATAL_ERROR "the ${n}x${n} icon is ${w}x${h}")
  endif()
endforeach()
file(STRINGS ${PREFIX}/share/applications/tarvo.desktop entry)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Tarvo" "Exec=tarvo" "Icon=tarvo")
  list(FIND entry "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the menu entry lacks \"${line}\"")
  endif()
endforeach()

function(gunzip file out)
  execute_process(COMMAND gzip -dc ${file} OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${file} is not gzip-compressed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One version: the changelog's top entry is what every installed program and the installed
# changelog say.
file(STRINGS ${SOURCE}/packaging/changelog top LIMIT_COUNT 1)
string(REGEX MATCH "^tarvo \\(([^)]+)\\)" _ "${top}")
set(version ${CMAKE_MATCH_1})
gunzip(${PREFIX}/${doc}/changelog.gz changelog)
if(NOT changelog MATCHES "^tarvo \\(${version}\\) ")
  message(FATAL_ERROR "the installed changelog does not begin with version ${version}")
endif()
foreach(program tarvo tarvo-script tarvo-config)
  execute_process(COMMAND ${PREFIX}/bin/${program} --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^${program} ${version}\nCopyright .*GPL")
    message(FATAL_ERROR "${program} --version (status ${status}): ${out}")
  endif()
endforeach()

file(READ ${PREFIX}/${doc}/copyright copyright)
foreach(needed "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
               "\nFiles: \\*\n" "\nLicense: GPL-3\\+\n" "/usr/share/common-licenses/GPL-3")
  if(NOT copyright MATCHES "${needed}")
    message(FATAL_ERROR "the copyright file lacks ${needed}")
  endif()
endforeach()

# The manual pages hold what a reader looks for: tarvo-config's every command and exit status.
set(pages
  "tarvo|\\.SH OPTIONS|--version|\\.SH FILES|Esc|Configuration|Basic Operation|Advanced Feature"
  "tarvo-script|\\.SH SYNOPSIS|\\.SH \"EXIT STATUS|--controls"
  "tarvo-config|\\.SS \"show |\\.SS \"diff |\\.SS \"check |\\.SS \"export |\\.SS \"import |Exit status:|\\.TP\n0\n")
foreach(row IN LISTS pages)
  string(REPLACE "|" ";" row "${row}")
  list(POP_FRONT row program)
  gunzip(${PREFIX}/share/man/man1/${program}.1.gz page)
  string(REPLACE "\\-" "-" page "${page}")
  string(TOUPPER ${program} upper)
  if(NOT page MATCHES "\n\\.TH ${upper} \"1\"")
    message(FATAL_ERROR "${program}.1 is not the manual page of ${program}")
  endif()
  foreach(needed IN LISTS row)
    if(NOT page MATCHES "${needed}")
      message(FATAL_ERROR "${program}.1 lacks ${needed}")
    endif()
  endforeach()
endforeach()

# Every relative link of the installed Markdown files leads to an installed file.
file(GLOB_RECURSE markdown ${PREFIX}/${doc}/*.md)
foreach(md IN LISTS markdown)
  file(READ ${md} text)
  get_filename_component(dir ${md} DIRECTORY)
  # Brackets and semicolons would bend CMake's lists: out of the way first.
  string(REPLACE ";" "<sc>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REGEX MATCHALL "<rb>\\([^) ]+" links "${text}")
  foreach(link IN LISTS links)
    string(SUBSTRING "${link}" 5 -1 target)
    string(REGEX REPLACE "#.*$" "" target "${target}")
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
      continue()
    endif()
    if(NOT EXISTS ${dir}/${target})
      file(RELATIVE_PATH shown ${PREFIX}/${doc} ${md})
      message(FATAL_ERROR "${shown} links to ${target}, which is not installed")
    endif()
  endforeach()
endforeach()

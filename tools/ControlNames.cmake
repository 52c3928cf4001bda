# Writes OUTPUT, a C++ table of the named control constants of the dialog layouts: every
# `inline constexpr int kName = NUMBER;` of the given resources/*Layout.h headers, under the
# scenario word of its dialog. Run as: cmake -DOUTPUT=... -DHEADERS=a.h;b.h -P ControlNames.cmake
set(words_MainLayout main)
set(words_ConfigurationLayout config)
set(words_BasicOperationLayout basic)
set(words_AdvancedFeatureLayout advanced)
set(words_HelpLayout help)
set(words_ScopeLayout scope)

set(rows "")
foreach(header IN LISTS HEADERS)
  get_filename_component(stem ${header} NAME_WE)
  if(NOT DEFINED words_${stem})
    message(FATAL_ERROR "${header}: no scenario word for this layout (tools/ControlNames.cmake)")
  endif()
  set(word ${words_${stem}})
  file(STRINGS ${header} lines REGEX "^inline constexpr int k[A-Za-z0-9_]+ = [0-9]+;")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^inline constexpr int k([A-Za-z0-9_]+) = ([0-9]+);" _ "${line}")
    string(APPEND rows "    {\"${word}\", \"${CMAKE_MATCH_1}\", ${CMAKE_MATCH_2}},\n")
  endforeach()
endforeach()

set(text "// Made from resources/*Layout.h by tools/ControlNames.cmake at build time.
#include \"tools/ControlNames.h\"

namespace tarvo::tools {

const std::vector<NamedConstant>& layoutConstants() {
    static const std::vector<NamedConstant> constants{
${rows}    };
    return constants;
}

} // namespace tarvo::tools
")
# Rewritten only when it changes, so that an unrelated edit of a header rebuilds nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")

#pragma once
// Help window (template 140): the program's name and version, a link to its installed
// documentation, the facts about its working dialogs and keys, and a Close button. The texts come
// from what the program says about itself and are filled in when the window is made.
#include "platform/ui/Template.h"

namespace tarvo::layout::help {

inline constexpr int kTemplateId = 140;

// Controls.
inline constexpr int kProgram = 1200;        // name and version
inline constexpr int kDocumentation = 1201;  // link to the installed README
inline constexpr int kFacts = 1202;          // copyright, licence, working dialogs, keys
inline constexpr int kClose = 1203;

const ui::DialogTemplate& dialogTemplate();

} // namespace tarvo::layout::help

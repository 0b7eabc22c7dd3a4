// RIPscrip's text variables ($DATE$, $TWIN$ ...) in the texts a preview
// draws: button labels and graphics text. A terminal fills them in from
// its clock, its mouse, its text window and what its caller answered; a
// preview has no caller, so those that ask the caller or depend on the
// caller's machine have fixed values:
//   the date and time are Monday 19 July 1993, 14:38:50, the date of the
//   protocol's revision 1.54 ($DATE$ 07/19/93, $TIME$ 14:38:50, $DATETIME$
//   Mon Jul 19 14:38:50 1993 ...), the time zone NONE;
//   the mouse is at 0000:0000 with no button down, and there is none
//   ($MSTAT$ NO); the status bar is off ($STATBAR$ NO);
//   $RIPVER$ is RIPterm 1.54's answer, RIPSCRIP015410;
//   a variable RIP_DEFINE (1D) defined has the answer it offers (its
//   default, or nothing).
// The text window's variables ($TWIN$ $TWFONT$ $TWW$ $TWH$ $TWX0$ $TWY0$
// $TWX1$ $TWY1$ $CURX$ $CURY$ $CURSOR$) tell the window as it is. Active
// variables (sounds, saves, resets ...) act only in host commands, which a
// preview never sends, and stand for nothing. Any other $...$ stays as it
// is written.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "preview/commands/scene.h"
#include "preview/commands/text_window.h"
#include "preview/rip/command_table.h"

namespace voxmere::preview {

class TextVariables {
 public:
  TextVariables(Scene& scene, const TextWindow& window) : scene_(scene), window_(window) {}
  void enlist(CommandTable& table);

  // `text` with each variable the terminal knows replaced by its value.
  std::string expand(std::string_view text) const;

 private:
  void define(const RipCommand& command, ArgumentReader& args);
  // The value of the variable `name` (upper-cased), or false when it is
  // none the terminal knows.
  bool value(const std::string& name, std::string& out) const;

  Scene& scene_;
  const TextWindow& window_;
  std::map<std::string, std::string> defined_;  // by upper-cased name
};

}  // namespace voxmere::preview

#include "preview/commands/text_variables.h"

#include <algorithm>
#include <cctype>

#include "runtime/file_system.h"

namespace voxmere::preview {
namespace {

struct Fixed {
  std::string_view name, value;
};

// The variables whose value is fixed in a preview.
constexpr Fixed kFixed[] = {
    {"RIPVER", "RIPSCRIP015410"},
    {"DATE", "07/19/93"},
    {"MONTH", "July"},
    {"MONTHNUM", "07"},
    {"DAY", "19"},
    {"DOY", "200"},
    {"YEAR", "93"},
    {"FYEAR", "1993"},
    {"TIME", "14:38:50"},
    {"HOUR", "02"},
    {"MHOUR", "14"},
    {"MIN", "38"},
    {"SEC", "50"},
    {"AMPM", "PM"},
    {"DATETIME", "Mon Jul 19 14:38:50 1993"},
    {"TIMEZONE", "NONE"},
    {"DOW", "Monday"},
    {"ADOW", "Mon"},
    {"WDAY", "1"},
    {"WOY", "29"},
    {"WOYM", "29"},
    {"X", "0000"},
    {"Y", "0000"},
    {"XY", "0000:0000"},
    {"XYM", "0000:0000:000"},
    {"M", "000"},
    {"MSTAT", "NO"},
    {"STATBAR", "NO"},
};

// The active variables: they act in host commands and stand for nothing.
constexpr std::string_view kActive[] = {
    "BEEP",    "BLIP",       "MUSIC",  "ALARM",   "PHASER",  "REVPHASER", "RESET",
    "SAVEALL", "RESTOREALL", "EGW",    "SAVE",    "RESTORE", "SMF",       "RMF",
    "MKILL",   "ETW",        "DTW",    "STW",     "RTW",     "CON",       "COFF",
    "SCB",     "RCB",        "PCB",    "SBARON",  "SBAROFF", "VT102ON",   "VT102OFF",
    "DWAYON",  "DWAYOFF",    "HKEYON", "HKEYOFF", "TABON",   "TABOFF",
};

bool isActive(std::string_view name) {
  if (std::find(std::begin(kActive), std::end(kActive), name) != std::end(kActive)) return true;
  // $SAVE0$-$SAVE9$, $RESTORE0$-$RESTORE9$, $APP0$-$APP9$; a template's
  // $?$ and $?x$; a local playback's $>FILE$.
  auto numbered = [&](std::string_view stem) {
    return name.size() == stem.size() + 1 && name.starts_with(stem) &&
           std::isdigit(static_cast<unsigned char>(name.back()));
  };
  if (numbered("SAVE") || numbered("RESTORE") || numbered("APP")) return true;
  if (name == "?" || (name.size() == 2 && name[0] == '?')) return true;
  return name.size() > 1 && name[0] == '>';
}

// 1-12 letters, digits and underscores, the first a letter.
bool isIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 12 || !std::isalpha(static_cast<unsigned char>(name[0]))) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

}  // namespace

void TextVariables::enlist(CommandTable& table) {
  table.add("1D", handler(this, &TextVariables::define));
}

void TextVariables::define(const RipCommand& command, ArgumentReader& args) {
  args.number(3);  // flags: saved, no blank answer, asked or not
  args.number(2);  // reserved
  if (scene_.faulty(command, args)) return;
  // identifier[,width]:[?question?][default]
  std::string_view text = args.text();
  size_t colon = text.find(':');
  std::string_view identifier = text.substr(0, std::min(colon, text.find(',')));
  if (colon == std::string_view::npos || !isIdentifier(identifier)) {
    return scene_.skip(command, "not a variable's definition");
  }
  std::string_view answer = text.substr(colon + 1);
  if (answer.starts_with('?')) {
    size_t end = answer.find('?', 1);
    answer = end == std::string_view::npos ? std::string_view{} : answer.substr(end + 1);
  }
  defined_[asciiUpperCase(identifier)] = decodeText(answer);
}

bool TextVariables::value(const std::string& name, std::string& out) const {
  for (const Fixed& fixed : kFixed) {
    if (fixed.name == name) {
      out = fixed.value;
      return true;
    }
  }
  if (isActive(name)) {
    out.clear();
    return true;
  }
  const TextWindowState& w = window_.state();
  auto number = [&](int value) {
    out = std::to_string(w.active ? value : 0);
    return true;
  };
  if (name == "TWIN" || name == "CURSOR") {
    out = w.active ? "YES" : "NO";
    return true;
  }
  if (name == "TWFONT") return number(w.size + 1);
  if (name == "TWW") return number(w.x1 - w.x0 + 1);
  if (name == "TWH") return number(w.y1 - w.y0 + 1);
  if (name == "TWX0") return number(w.x0);
  if (name == "TWY0") return number(w.y0);
  if (name == "TWX1") return number(w.x1);
  if (name == "TWY1") return number(w.y1);
  if (name == "CURX") return number(w.column);
  if (name == "CURY") return number(w.row);
  if (auto found = defined_.find(name); found != defined_.end()) {
    out = found->second;
    return true;
  }
  return false;
}

std::string TextVariables::expand(std::string_view text) const {
  std::string result;
  size_t at = 0;
  while (at < text.size()) {
    size_t start = text.find('$', at);
    if (start == std::string_view::npos) break;
    size_t end = text.find('$', start + 1);
    if (end == std::string_view::npos) break;
    std::string value;
    if (this->value(asciiUpperCase(text.substr(start + 1, end - start - 1)), value)) {
      result.append(text.substr(at, start - at));
      result += value;
      at = end + 1;
    } else {
      // Not a variable: the dollar stays, and the next may open one.
      result.append(text.substr(at, end - at));
      at = end;
    }
  }
  result.append(text.substr(at));
  return result;
}

}  // namespace voxmere::preview

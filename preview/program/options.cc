#include "preview/program/options.h"

namespace voxmere::preview {
namespace {

constexpr OptionRow<PreviewOption> kOptions[] = {
    {PreviewOption::kPage, "--page", "", "N", "a page number", "write only page N"},
    {PreviewOption::kAllPages, "--all-pages", "", "", "", "write every page, past the first 100"},
    {PreviewOption::kAs, "--as", "", "rip|bbs", "rip or bbs",
     "draw FILE as RIPscrip or as a text display file"},
    {PreviewOption::kIcons, "--icons", "", "DIR", "a folder",
     "look for the scene's icons (.ICN files) in DIR first; given again, in each DIR in turn"},
    {PreviewOption::kFonts, "--fonts", "", "DIR", "a folder",
     "draw the stroked fonts 1-10 from the terminal's own font files in DIR (TRIP.CHR ... "
     "BOLD.CHR); given again, from each DIR in turn; font 0 then is BGI's own 8x8 font "
     "when the Free Pascal sources (fpc-source) are installed"},
    {PreviewOption::kWorkBudget, "--work-budget", "", "N|none", "a number of pixels or none",
     "stop a RIPscrip page's drawing once it has touched N pixels (500000000 unless given, "
     "many times what real files need); none draws without a bound"},
    {PreviewOption::kHelp, "--help", "-h", "", "", "show this text (only as the sole argument)",
     true},
    {PreviewOption::kVersion, "--version", "-V", "", "",
     "show the version (only as the sole argument)", true},
    {PreviewOption::kEndOfOptions, "--", "", "", "",
     "ends the options: the rest are FILE and OUTPUT"},
};

}  // namespace

std::span<const OptionRow<PreviewOption>> previewOptions() { return kOptions; }

}  // namespace voxmere::preview

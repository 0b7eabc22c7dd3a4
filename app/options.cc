#include "app/options.h"

#include <string_view>

namespace voxmere {
namespace {

constexpr OptionRow<Option> kOptions[] = {
    {Option::kBbs, "--bbs", "", "", "",
     "also write WHO.BBS (by way of WHO.TMB): the same table as a text display file for "
     "callers without RIPscrip"},
    {Option::kHide, "--hide", "", "NAME", "a caller's name",
     "leave out the log-ons of the caller NAME (in any ASCII letter case, spaces around it "
     "ignored), such as the sysop's own: no row and no gap; given again, of each NAME"},
    {Option::kHelp, "--help", "-h", "", "", "show this text (only as the sole argument)", true},
    {Option::kVersion, "--version", "-V", "", "", "show the version (only as the sole argument)",
     true},
    {Option::kEndOfOptions, "--", "", "", "", "ends the options: the rest is the board name"},
};

constexpr std::string_view kUsage =
    "Usage: voxmere [--bbs] [--hide NAME]... [--] BOARD NAME\n"
    "       voxmere -h | --help | -V | --version\n"
    "\n"
    "Run in the board's folder. Reads the activity log Activity.001 and writes\n"
    "WHO.RIP, a RIPscrip bulletin of today's callers and system events titled\n"
    "\"Callers to BOARD NAME\" and the date of the run. Letter case of file names\n"
    "does not matter. The bulletin is written to WHO.TMP and renamed over\n"
    "WHO.RIP, so a run that fails or is stopped leaves the folder as it was.\n"
    "On a terminal a status window shows; without one nothing is drawn and a\n"
    "successful run prints nothing. Under a UTF-8 locale the board name and\n"
    "the names after --hide are converted to code page 437.\n"
    "\n";

constexpr std::string_view kAfterTheOptions =
    "Options come before the board name, written as above: one of them after\n"
    "the name's first word, or in another letter case, is refused with the\n"
    "form meant. Before the name, a dash and letters alone (-help, -X), a\n"
    "dash and one character (-?), /?, /h or /help is refused as an unknown\n"
    "option, never taken as a name.\n"
    "\n"
    "Exit status:\n"
    "  0      the bulletin was written (left-out log lines are named on stderr)\n"
    "  1      no activity log, or --help or --version could not write its output\n"
    "  2      no board name, an unknown or misplaced option, an option without\n"
    "         its value, or a name holding a character that code page 437 lacks\n"
    "  255    a numbered run-time error, reported on standard output\n"
    "  128+N  stopped by signal N\n"
    "\n"
    "This product uses RIPscrip. RIPscrip, RIPaint, RIPdraw and RIPterm are\n"
    "trademarks of TeleGrafix Communications, Inc. See voxmere(1).\n";

}  // namespace

std::span<const OptionRow<Option>> voxmereOptions() { return kOptions; }

std::string helpText() {
  return std::string(kUsage) + optionHelpList(voxmereOptions()) + std::string(kAfterTheOptions);
}

}  // namespace voxmere

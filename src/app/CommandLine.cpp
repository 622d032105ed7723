/*
 * Turns the argument list into app options in one pass from left to right, then checks the
 * combinations that need the whole line. Defaults go in first and options overwrite them, so a
 * repeated option keeps its last value. Options with a value pull in the next argument through one
 * shared lambda, and numbers and sizes go through strict parsers. The first bad argument ends the
 * parse with an error text and no result; a seed is drawn last, if none was given.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <chrono>
#include <random>
#include <string_view>

#include "model/Texts.h"
#include "presentation/PortraitColumn.h"

namespace {

// Succeeds only if the whole text is a number that fits T. from_chars takes no leading space or
// plus sign. "12" is read up to end and passes; "12x" stops at the x, so p differs from end and it
// fails; an empty text fails with an error code.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for the
  // height, which is refused. On failure w may already hold a new value, so the caller must drop
  // both.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
         w <= 16384 && h <= 16384;
}

// Whether `text` starts with the lower-case `prefix`, letters in either case.
bool StartsWithAnyCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Folding just A to Z by hand keeps the result independent of the locale.
  for (size_t i = 0; i < prefix.size(); ++i)
    if ((text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i]) != prefix[i]) return false;
  return true;
}

}  // namespace

std::string CommandLine::Usage() {
  return "Usage: flipfeast [options]\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "  --headless          no window: null renderer and audio, exact 1/30 s frames\n"
         "  --offscreen         real rendering with no display (SDL offscreen driver)\n"
         "  --frames N          exit with status 0 after N frames\n"
         "  --seed N            seed of the game's random numbers (default: from the system's entropy)\n"
         "  --profile DIR       folder of prefs.db and analytics.db (default: per-user data folder)\n"
         "  --data DIR          folder of the game data (default: FF_DATA_DIR, else this tree's data/)\n"
         "  --window WxH        window size in pixels (default 540x960)\n"
         "  --screenshot FILE   write the last rendered frame to FILE (PNG) at exit (not with --headless)\n"
         "  --fps               show the frame-time overlay\n"
         "  --gallery           show every food model\n"
         "  --autoplay          the solver plays through the real input path\n"
         "  --levels N          with --autoplay: stop after N won levels\n"
         "  --ads MODE          house ads: house (as configured, the default), none (never fill),\n"
         "                      fill (always fill at once)\n"
         "  --open URL          open a flipfeast:// deep link (a bare flipfeast:// argument does too)\n"
         "  --lang CODE         speak this language for the run: en, de, fr, es, pt-BR, it, nl, pl, tr, id\n"
         "  --page NAME         open a screen once the first level is laid out:\n"
         "                      settings, food or gift\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  auto& o = cl.options;
  o.appName = kAppName;
  o.title = "Flip Feast";
  PortraitColumn::Apply(o);
  bool levelsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Stores the next argument in out and steps i past it, so the loop does not read it as an
    // option. It takes whatever follows, even a text with dashes: "--profile --fps" makes "--fps"
    // the folder.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad argument after --help still gives an error instead of the help.
      cl.showHelp = true;
    } else if (a == "--version") {
      cl.showVersion = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--fps") {
      o.showFps = true;
    } else if (a == "--gallery") {
      o.gallery = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--levels") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.levels) || o.levels < 0) {
        error = "--levels needs a whole number of levels, not '" + v + "'";
        return std::nullopt;
      }
      // Remembered apart from the value, so that even --levels 0 is refused after the loop when
      // --autoplay is absent.
      levelsGiven = true;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.seed)) {
        error = "--seed needs a whole number, not '" + v + "'";
        return std::nullopt;
      }
      // Tells a given seed from a missing one, so that --seed 0 is kept rather than replaced
      // below.
      o.seedGiven = true;
    } else if (a == "--profile" || a == "--data" || a == "--screenshot") {
      // Three options share one branch by binding path to the field to fill; a still names the
      // option in the message, although value has moved i on.
      std::string& path = a == "--profile" ? o.profileDir : a == "--data" ? o.dataDir : o.screenshot;
      if (!value(path)) return std::nullopt;
      // An empty path would quietly mean the default folder, the player's real profile.
      if (path.empty()) {
        error = a + " needs a path, not an empty text";
        return std::nullopt;
      }
    } else if (a == "--ads") {
      if (!value(v)) return std::nullopt;
      if (v != "house" && v != "none" && v != "fill") {
        error = "--ads needs house, none or fill, not '" + v + "'";
        return std::nullopt;
      }
      o.ads = v;
    } else if (a == "--open") {
      if (!value(o.openUrl)) return std::nullopt;
    } else if (StartsWithAnyCase(a, "flipfeast:")) {
      // A link without an option: how a desktop entry registered for the scheme starts us.
      // Schemes have no case, so the link is checked as --open's is.
      o.openUrl = a;
    } else if (a == "--lang") {
      if (!value(o.language)) return std::nullopt;
      if (!Texts::IsLanguage(o.language)) {
        std::string codes;
        // The separator goes before each code but the first, giving a text such as "en, de, fr".
        for (const Texts::Language& l : Texts::Languages()) codes += (codes.empty() ? "" : ", ") + std::string(l.code);
        error = "--lang needs one of " + codes + ", not '" + o.language + "'";
        return std::nullopt;
      }
    } else if (a == "--page") {
      if (!value(o.page)) return std::nullopt;
      if (o.page != "settings" && o.page != "food" && o.page != "gift") {
        error = "--page needs settings, food or gift, not '" + o.page + "'";
        return std::nullopt;
      }
    } else if (a == "--window") {
      if (!value(v)) return std::nullopt;
      if (!ParseSize(v, o.width, o.height)) {
        error = "--window needs WIDTHxHEIGHT in pixels, not '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "' (see --help)";
      return std::nullopt;
    }
  }
  // A level count only means something to the solver's run.
  if (levelsGiven && !o.autoplay) {
    // Tested after the loop, since --autoplay may follow --levels on the line.
    error = "--levels needs --autoplay: it counts the levels the solver wins";
    return std::nullopt;
  }
  // The headless renderer draws nothing: there would be no frame to write at the end.
  if (!o.screenshot.empty() && o.headless) {
    error = "--screenshot needs a drawn frame: use --offscreen, not --headless";
    return std::nullopt;
  }
  // Without --seed every run draws its own numbers (A/B variant, reward foods, key
  // pieces); with it a run replays exactly.
  if (!o.seedGiven) o.seed = EntropySeed();
  return cl;
}

uint64_t CommandLine::EntropySeed() {
  std::random_device device;
  // The device yields 32 bits a call, so two draws fill the upper and the lower half.
  const uint64_t high = static_cast<uint64_t>(device()) << 32;
  const uint64_t low = device();
  // Mixed with the clock in case the device is a fixed-sequence fallback.
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // The multiply wraps modulo 2^64 and carries the fast-changing low bits of the tick count into
  // the high ones; the factor is odd, so different counts stay different.
  return (high | low) ^ (ticks * 0x9e3779b97f4a7c15ull);
}

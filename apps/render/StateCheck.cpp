/*
 * Loads a program chunk into a plugin module made in this process and returns the first failure
 * message as one line, or an empty string when it loads.
 */
#include "render/StateCheck.h"

#include "host/TestHost.h"
#include "plugin/Plugin.h"
#include "plugin/QvlChunk.h"

#include <exception>

namespace krelto::render {

namespace {

// The message box text is "Action.\r\n\r\n\"reason\"": one line is "Action. reason".
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    // Each run of CR and LF adds at most one space, and double quotes are dropped.
    if (c == '\r' || c == '\n') {
      if (!line.empty() && line.back() != ' ')
        line += ' ';
    } else if (c != '"') {
      line += c;
    }
  }
  return line;
}

} // namespace

std::string CheckProgramChunk(std::span<const uint8_t> chunk) {
  testhost::TTestPlugin host(&CreatePluginEffect);
  auto* module = host ? dynamic_cast<TVSTPlugin*>(TVSTModule::FromEffect(host.Effect())) : nullptr;
  if (!module)
    return "the plugin code could not make a module to try it on";
  std::string failure;
  // The sink keeps only the first message. It is removed before returning, because it refers to
  // the local failure string.
  module->Messages->InstallSink([&](const TQvlMessage& message) {
    if (failure.empty())
      failure = OneLine(message.Text);
  });
  try {
    TQvlChunk frame;
    frame.LoadFromStream(chunk);
    if (!module->LoadPreset(frame, true, nullptr) && failure.empty())
      failure = "the plugin could not load it";
  } catch (const std::exception& e) {
    // An exception's text replaces any message already caught.
    failure = e.what();
  }
  module->Messages->RemoveSink();
  return failure;
}

} // namespace krelto::render

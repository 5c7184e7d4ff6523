/*
 * Copies argv into owned strings and builds a null-ended pointer array into them, as argv ends.
 */
#include "tools/ToolCommandLine.h"

namespace krelto::tools {

TUtf8Arguments::TUtf8Arguments(int argc, char** argv) : FText(argv, argv + argc) {
  for (const std::string& text : FText)
    FValues.push_back(text.c_str());
  FValues.push_back(nullptr);
}

} // namespace krelto::tools

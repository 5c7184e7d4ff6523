#!/bin/sh
# What a shipped file may hold, read from its symbols and, where it carries debug information, the
# source files of its compiled units. Offenders are listed one to a line.
#   library FILE  the plugin library: product code only, no code of the tests, the tools or the
#                 widget layer's demo form
#   lv2dsp FILE   the LV2 DSP binary: product code only, and neither the VST 2.x module nor the
#                 editor and its widget layer (headless hosts load it alone)
#   vst3 FILE     the VST3 module: product code only, and neither the VST 2.x module nor the
#                 editor and its widget layer (scanners load it alone)
#   tool FILE     a tool: it reaches the plugin through its entry point, so it holds no code of
#                 the plugin module, its editor or the tests
#   standalone FILE  the standalone app: the core and its own host side, product code only, and
#                 neither the VST 2.x module nor the tools' VST host
set -eu
mode=$1
file=$2
case $mode in
library)
  what="demo or test code"
  bad_symbols='krelto::(test|testhost|host|demo|render|tools)::|DemoForm|DemoPhrase|testing::|benchmark::'
  bad_units='(^|/)(tests|apps|bench|fuzz)/'
  own_symbol='krelto::TVSTModule::'
  own_unit='src/library/PluginExports.cpp' ;;
lv2dsp)
  what="demo, test, VST 2.x or editor code"
  bad_symbols='krelto::(test|testhost|host|demo|render|tools|vst)::|krelto::(TVSTModule|TVSTPluginBase|TVSTPlugin|TfrmEditor)\b|DemoForm|DemoPhrase|testing::|benchmark::'
  bad_units='(^|/)(tests|apps|bench|fuzz)/|(^|/)src/(plugin|vst|editor|controls|ui|library)/'
  own_symbol='krelto::lv2::TLv2Plugin::'
  own_unit='src/formats/lv2/bundle/Lv2Exports.cpp' ;;
vst3)
  what="demo, test, VST 2.x or editor code"
  bad_symbols='krelto::(test|testhost|vst3test|host|demo|render|smf|tools|vst)::|krelto::(TVSTModule|TVSTPluginBase|TVSTPlugin|TfrmEditor)\b|DemoForm|DemoPhrase|testing::|benchmark::'
  bad_units='(^|/)(tests|apps|bench|fuzz)/|(^|/)src/(plugin|vst|editor|controls|ui|library)/'
  own_symbol='krelto::vst3::TVst3Plugin::'
  own_unit='src/formats/vst3/bundle/Vst3Exports.cpp' ;;
tool)
  what="plugin or test code"
  bad_symbols='krelto::(test|testhost)::|krelto::(TVSTModule|TVSTPluginBase|TVSTPlugin|TQvlChunk|TPresetReader|TKreltoSetup)\b|testing::'
  bad_units='(^|/)(tests|bench|fuzz|src/(plugin|editor|controls|ui|library))/'
  own_symbol='krelto::tools::RunTool'
  own_unit='apps/tools/ToolCommandLine.cpp' ;;
standalone)
  what="test or VST 2.x code"
  bad_symbols='krelto::(test|testhost|host|demo|render|vst|lv2)::|krelto::(TVSTModule|TVSTPluginBase|TVSTPlugin)\b|DemoForm|DemoPhrase|testing::|benchmark::'
  bad_units='(^|/)(tests|bench|fuzz)/|(^|/)src/(plugin|vst|library|formats/lv2)/|(^|/)apps/(host|render|demophrase)/'
  own_symbol='krelto::standalone::TStandaloneApp::'
  own_unit='apps/krelto-standalone/main.cpp' ;;
*)
  echo "usage: $0 library|lv2dsp|vst3|tool|standalone FILE"
  exit 2 ;;
esac

symbols=$(nm -C "$file") || { echo "$file: cannot list its symbols"; exit 1; }
units=$(readelf --debug-dump=info --dwarf-depth=1 "$file" 2>/dev/null |
  sed -n 's/.*DW_AT_name *: *//p' | sed 's/^([^)]*): *//')

status=0
found=$(printf '%s\n' "$symbols" | grep -E "$bad_symbols" |
  sed 's/^[0-9a-fA-F ]* [A-Za-z] //' | sort -u || true)
if [ -n "$found" ]; then
  printf '%s\n' "$found" | sed "s|^|$what in $file: symbol |"
  status=1
fi
found=$(printf '%s\n' "$units" | grep -E "$bad_units" || true)
if [ -n "$found" ]; then
  printf '%s\n' "$found" | sed "s|^|$what in $file: unit |"
  status=1
fi
[ "$status" -eq 0 ] || exit 1

# A listing that shows none of the file's own code proves nothing: a stripped file, or a tool
# whose output changed, must fail here rather than pass.
printf '%s\n' "$symbols" | grep -q "$own_symbol" ||
  { echo "$file: no $own_symbol among its symbols (stripped?)"; exit 1; }
if [ -n "$units" ]; then
  printf '%s\n' "$units" | grep -q "$own_unit" ||
    { echo "$file: its debug information names no $own_unit"; exit 1; }
fi
echo "$file: $(printf '%s\n' "$symbols" | wc -l) symbols and $(printf '%s' "$units" | grep -c . || true) units, none of them $what"

#!/bin/sh
# The shipped library holds product code only: none of its symbols belongs to the tests, the
# tools or the widget layer's demo form, and, where it carries debug information, none of its
# compiled units comes from outside src/. Offenders are listed on one line each.
# Usage: check_product_code.sh LIBRARY
set -eu
lib=$1
symbols=$(nm -C "$lib") || { echo "$lib: cannot list its symbols"; exit 1; }
units=$(readelf --debug-dump=info --dwarf-depth=1 "$lib" 2>/dev/null |
  sed -n 's/.*DW_AT_name *: *//p' | sed 's/^([^)]*): *//')

status=0
foreign=$(printf '%s\n' "$symbols" |
  grep -E 'krelto::(test|testhost|host|demo|render|smf|tools)::|DemoForm|DemoPhrase|testing::|benchmark::' |
  sed "s/^[0-9a-fA-F ]* [A-Za-z] //" | sort -u || true)
if [ -n "$foreign" ]; then
  printf '%s\n' "$foreign" | sed "s|^|demo or test code in $lib: symbol |"
  status=1
fi
outside=$(printf '%s\n' "$units" | grep -E '(^|/)(tests|apps|bench|fuzz)/' || true)
if [ -n "$outside" ]; then
  printf '%s\n' "$outside" | sed "s|^|demo or test code in $lib: unit |"
  status=1
fi
[ "$status" -eq 0 ] || exit 1

# A listing that shows none of the product proves nothing: a stripped library, or a tool whose
# output changed, must fail here rather than pass.
printf '%s\n' "$symbols" | grep -q 'krelto::TVSTModule::' ||
  { echo "$lib: no product symbol listed (stripped?)"; exit 1; }
if [ -n "$units" ]; then
  printf '%s\n' "$units" | grep -q 'src/library/PluginExports.cpp' ||
    { echo "$lib: its debug information names no unit of src/"; exit 1; }
fi
echo "$lib: $(printf '%s\n' "$symbols" | wc -l) symbols and $(printf '%s' "$units" | grep -c . || true) units, all product code"

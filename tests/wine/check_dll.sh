#!/bin/sh
# What Windows sees in a file of the cross build: it imports no DLL but Windows' own (the C++,
# thread and compiler runtimes are linked in), and a plugin exports exactly its three host entry
# points (the VST3 module its three).
#
#   check_dll.sh <objdump> <file.dll|file.exe>...
set -eu
objdump=$1
shift
# Windows' own libraries that our code may use; anything else (libstdc++-6.dll,
# libwinpthread-1.dll, libgcc_s_seh-1.dll, a DLL of ours) would have to ship beside the file.
system="advapi32 comctl32 comdlg32 gdi32 gdiplus imm32 kernel32 msvcrt ole32 oleaut32 shell32 shlwapi user32 uxtheme version winmm"
status=0
for file in "$@"; do
  dump=$("$objdump" -p "$file")
  for dll in $(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    name=$(printf '%s' "$dll" | tr 'A-Z' 'a-z' | sed 's/\.dll$//')
    case " $system " in
      *" $name "*) ;;
      *) echo "$file imports $dll, which is not part of Windows"; status=1 ;;
    esac
  done
  case "$file" in
    *.dll|*.vst3)
      got=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[[[:space:]]*[0-9]*\] //p' |
            sort | tr '\n' ' ')
      want="VSTPluginMain main winampDSPGetHeader2 "
      # The VST3 module: its factory, and the calls after loading and before unloading.
      case "$file" in *.vst3) want="ExitDll GetPluginFactory InitDll " ;; esac
      if [ "$got" != "$want" ]; then
        echo "$file exports '$got', expected '$want'"
        status=1
      fi
      ;;
  esac
done
exit $status

#pragma once
// Fontconfig keeps its configuration for the life of the process (the editor's font set is
// loaded once and never freed) and stores internal pointers as offsets, which the leak checker
// cannot follow. Everything else must still come out clean. Include this in exactly one source
// of each test program that draws text.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

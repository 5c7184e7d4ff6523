#pragma once
// Scale templates: lines of the scale template library (TemplateLibrary.h; line kinds and chord
// texts as in ChordTemplates.h) and what applying one does to the twelve triggers.
//
// An entry is "name;group;group..." with optionally "|group;group..." after the groups: the
// template part, then the variations. A group is a degree (semitones above the tonic, 0..12)
// and optionally "," and a chord text; a group whose degree is no integer in that range is
// skipped. At most kMaxTemplateGroups groups of the template part and kMaxVariationGroups of
// the variations are used, in the order of their degrees.
//
// Placement: in Easy Mode the groups go on the trigger keys in scale order from C, on the white
// keys while there are at most seven and on black keys too beyond that; the variations go on
// the black keys C#, D#, F#, G#, A#. Without Easy Mode each group goes on the key of its own
// pitch class, and variations cannot be placed.
//
// Thread rules: any thread but the audio thread (they allocate); pure functions of their
// arguments. The setup passed in is the caller's to guard (KreltoSetup.h).
#include "model/KreltoSetup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace krelto {

inline constexpr size_t kMaxTemplateGroups = 12;
inline constexpr size_t kMaxVariationGroups = 5;
inline constexpr int32_t kMinDegree = 0;
inline constexpr int32_t kMaxDegree = 12;

struct TTemplateGroup {
  std::string ChordText;
  int32_t Degree;
};

// A template line taken apart.
struct TScaleTemplateParts {
  // The text before the first ";", as it stands: what a setup stores to find the template again.
  std::string Name;
  // Trimmed; empty when the line has no such part.
  std::string TemplatePart;
  std::string VariationPart;
};
TScaleTemplateParts SplitScaleTemplate(std::string_view line);

// The first maxGroups usable groups of a part, sorted by degree (equal degrees in text order).
std::vector<TTemplateGroup> TemplateGroups(std::string_view part, size_t maxGroups);

// The trigger key after `key` in Easy Mode when groupCount groups are placed.
int32_t NextEasyModeKey(int32_t key, int32_t groupCount) noexcept;

// Clears all triggers and places the template of `line` (the scale template library's line
// lineIndex) on tonic 0..11; selects trigger 0 and stores the choice in the setup
// (ScaleTemplateName, ScaleTemplateIndex, Tonic, EasyMode). Variations are placed only with
// easyMode; the caller refuses such a template without it.
void ApplyScaleTemplateLine(TKreltoSetup& setup, std::string_view line, int32_t lineIndex,
                            int32_t tonic, bool easyMode);

// --- finding templates again

// The name a menu shows and a search compares: field 1 of the line split at ";" (quotes
// honoured). Group, group end and separator lines have their whole text as name.
std::string ScaleTemplateName(std::string_view line);
// Names compare without case. hint, when it is a line with that name, wins; otherwise the first
// such line; -1 when none.
int32_t FindScaleTemplate(const std::vector<std::string>& list, std::string_view name,
                          int32_t hint);
// The last line with that name; -1 when none.
int32_t FindLastScaleTemplate(const std::vector<std::string>& list, std::string_view name);
// The caption of the chosen template: its name after the caption of the nearest group start
// above it ("Scale Only: Major"), or its name alone below a group end or outside any group;
// empty for index -1.
std::string ScaleTemplateCaption(const std::vector<std::string>& list, int32_t index);

} // namespace krelto

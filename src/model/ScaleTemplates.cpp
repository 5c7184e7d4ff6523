/*
 * Parses scale template lines, applies one to the twelve triggers, and finds and captions
 * templates in a library list. ApplyScaleTemplateLine drives the parsing steps. SplitScaleTemplate
 * separates the name, template part and variations, and TemplateGroups turns each part into
 * degree-sorted groups. NextEasyModeKey picks the key for each group in Easy Mode. The lookup
 * functions compare names taken by ScaleTemplateName.
 */
#include "model/ScaleTemplates.h"

#include "Units/QvlCommon.h"
#include "model/ChordTemplates.h"

#include <algorithm>
#include <array>

namespace krelto {

namespace {

constexpr std::string_view kGroupDelimiter = ";";
constexpr std::string_view kDegreeDelimiter = ",";
constexpr char kVariationMark = '|';
constexpr char kGroupMark = '>';
constexpr std::string_view kCaptionJoin = ": ";
constexpr int32_t kNoDegree = -1;
// Keys after which Easy Mode always goes on to the next key: the black keys, and E, which is
// followed by F.
constexpr std::array<int32_t, 6> kStepByOne = {1, 3, 4, 6, 8, 10};
// A white key is followed by the black key above it once this many groups are placed.
struct TBlackKeyStep {
  int32_t Key;
  int32_t MinGroups;
};
constexpr std::array<TBlackKeyStep, 5> kBlackKeySteps = {
    {{0, 8}, {2, 9}, {5, 10}, {7, 11}, {9, 12}}};
constexpr std::array<int32_t, kMaxVariationGroups> kVariationKeys = {1, 3, 6, 8, 10};

void PlaceGroup(TTriggerItem& trigger, const TTemplateGroup& group, int32_t root) {
  trigger.RootNote = root;
  AddChordText(trigger, group.ChordText);
}

} // namespace

TScaleTemplateParts SplitScaleTemplate(std::string_view line) {
  TScaleTemplateParts parts;
  // The name comes before the first ";" and the groups after it. Only the first "|" splits the
  // template part from the variations, so a later "|" stays in the variation text.
  parts.Name = TextBefore(kGroupDelimiter, line);
  const std::string groups = TextAfter(kGroupDelimiter, line);
  const size_t bar = groups.find(kVariationMark);
  parts.TemplatePart = TrimText(std::string_view(groups).substr(0, bar));
  if (bar != std::string::npos)
    parts.VariationPart = TrimText(std::string_view(groups).substr(bar + 1));
  return parts;
}

std::vector<TTemplateGroup> TemplateGroups(std::string_view part, size_t maxGroups) {
  std::vector<TTemplateGroup> groups;
  // maxGroups counts accepted groups only; the check runs before each field, so skipped fields do
  // not use up the limit.
  for (const std::string& field : GetFields(part, kGroupDelimiter)) {
    if (groups.size() >= maxGroups)
      break;
    const std::string group = TrimText(field);
    // Field 1 of the "," split is the degree. Text that is not an integer becomes -1 and fails the
    // range check, so "x,Maj,0,4,7" is dropped. In "2,Min,0,3,7" the degree is 2 and the chord
    // text follows the first ",".
    const int32_t degree = TextToInt(GetField(group, 1, kDegreeDelimiter)).value_or(kNoDegree);
    if (IsInRange(degree, kMinDegree, kMaxDegree))
      groups.push_back({TextAfter(kDegreeDelimiter, group), degree});
  }
  // stable_sort keeps text order among equal degrees.
  std::stable_sort(
      groups.begin(), groups.end(),
      [](const TTemplateGroup& a, const TTemplateGroup& b) { return a.Degree < b.Degree; });
  return groups;
}

// The number of keys visited equals the group count. With 7 groups: 0, 2, 4, 5, 7, 9, 11, since 7
// is below every MinGroups. With 8 groups key 0 goes on to 1: 0, 1, 2, 4, 5, 7, 9, 11. With 12
// groups every key from 0 to 11 is used.
int32_t NextEasyModeKey(int32_t key, int32_t groupCount) noexcept {
  if (std::find(kStepByOne.begin(), kStepByOne.end(), key) != kStepByOne.end())
    return key + 1;
  for (const TBlackKeyStep& step : kBlackKeySteps)
    if (key == step.Key && groupCount >= step.MinGroups)
      return key + 1;
  return key + 2;
}

void ApplyScaleTemplateLine(TKreltoSetup& setup, std::string_view line, int32_t lineIndex,
                            int32_t tonic, bool easyMode) {
  const TScaleTemplateParts parts = SplitScaleTemplate(line);
  TTriggers& triggers = setup.Triggers;
  triggers.Reset(false);
  const std::vector<TTemplateGroup> groups = TemplateGroups(parts.TemplatePart, kMaxTemplateGroups);
  const auto count = static_cast<int32_t>(groups.size());
  int32_t key = 0;
  for (const TTemplateGroup& group : groups) {
    // Degree 0..12 plus tonic 0..11 gives 0..23, folded to a pitch class. Degree 9 on tonic 5
    // gives 14, which is pitch class 2. Degree 12 lands on the tonic's own pitch class.
    const int32_t pitchClass = NoteInOctave(group.Degree + tonic);
    if (easyMode) {
      // In Easy Mode the key follows scale order while RootNote still gets the pitch class. With
      // tonic 2, the degree-0 group sits on key 0 with root 2.
      PlaceGroup(triggers[key], group, pitchClass);
      key = NextEasyModeKey(key, count);
    } else {
      // Groups sharing a pitch class, such as degrees 0 and 12, are both placed on the same
      // trigger, in degree order.
      PlaceGroup(triggers[pitchClass], group, pitchClass);
    }
  }
  if (easyMode && !parts.VariationPart.empty()) {
    const std::vector<TTemplateGroup> variations =
        TemplateGroups(parts.VariationPart, kMaxVariationGroups);
    // TemplateGroups caps the variations at kMaxVariationGroups, the size of kVariationKeys, so i
    // stays within the array.
    for (size_t i = 0; i < variations.size(); ++i)
      PlaceGroup(triggers[kVariationKeys[i]], variations[i],
                 NoteInOctave(variations[i].Degree + tonic));
  }
  triggers.SelectedIndex = 0;
  setup.ScaleTemplateName = parts.Name;
  setup.ScaleTemplateIndex = lineIndex;
  setup.Tonic = tonic;
  setup.EasyMode = easyMode;
}

std::string ScaleTemplateName(std::string_view line) {
  return GetField(line, 1, kGroupDelimiter);
}

int32_t FindScaleTemplate(const std::vector<std::string>& list, std::string_view name,
                          int32_t hint) {
  // The hint is tried first, so a setup finds its own line again when several lines share a name.
  // A stale or out-of-range hint falls back to the first match.
  if (hint >= 0 && static_cast<size_t>(hint) < list.size() &&
      SameTextAscii(ScaleTemplateName(list[static_cast<size_t>(hint)]), name))
    return hint;
  for (size_t i = 0; i < list.size(); ++i)
    if (SameTextAscii(ScaleTemplateName(list[i]), name))
      return static_cast<int32_t>(i);
  return kNoIndex;
}

int32_t FindLastScaleTemplate(const std::vector<std::string>& list, std::string_view name) {
  // Counting down with i-- > 0 visits list.size()-1 down to 0 and does nothing on an empty list.
  for (size_t i = list.size(); i-- > 0;)
    if (SameTextAscii(ScaleTemplateName(list[i]), name))
      return static_cast<int32_t>(i);
  return kNoIndex;
}

std::string ScaleTemplateCaption(const std::vector<std::string>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size())
    return {};
  const std::string name = ScaleTemplateName(list[static_cast<size_t>(index)]);
  // Walks up from the line above index to the nearest line starting with ">", passing over
  // separators and other templates. In the default library, "Major - Thirds" gives "Harmonized:
  // Major - Thirds". A line below a bare ">" gets its name alone.
  for (size_t i = static_cast<size_t>(index); i-- > 0;) {
    const std::string& line = list[i];
    if (line.empty() || line.front() != kGroupMark)
      continue;
    const std::string group = TrimText(std::string_view(line).substr(1));
    if (group.empty())
      return name;
    return group + std::string(kCaptionJoin) + name;
  }
  return name;
}

} // namespace krelto

// Interface and class IDs as the bytes a host of each system compares: Windows hosts lay them
// out as COM GUIDs, the others as written. A wrong byte and a host's queryInterface finds nothing.
#include "formats/vst3/Vst3Factory.h"
#include "formats/vst3/abi/Vst3EditController.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace krelto::vst3;

namespace {

// Writes each byte in storage order as two uppercase hex digits. The three-char buffer holds the
// two digits plus snprintf's terminator.
std::string Hex(const TIid& iid) {
  std::string text;
  char byte[3];
  for (const uint8_t b : iid.Bytes) {
    std::snprintf(byte, sizeof(byte), "%02X", b);
    text += byte;
  }
  return text;
}

// One ID with its expected bytes in both layouts, so either build checks against the same table.
struct TPinned {
  const char* Name;
  TIid Id;
  const char* Plain; // Linux and every system but Windows
  const char* Com;   // Windows
};

// In every row the two columns share their last eight bytes. The COM column reverses the first
// four bytes and then each of the next two byte pairs. FUnknown reads the same in both columns
// because its first eight bytes are zero.
const TPinned kPinned[] = {
    {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046",
     "0000000000000000C000000000000046"},
    {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B",
     "A26EBFC3993052479B6BF9901EE33E9B"},
    {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625",
     "DB8D88226E15AE458358B34808190625"},
    {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F",
     "1C814D7A11521F4AAED9D2EE0B43BF9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB",
     "50B607004BF20B4CA464EDB9F00B2ABB"},
    {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931",
     "ABA2554523C1574E9B12291036878931"},
    {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5",
     "CC95E5582DDB69498B6AAF8C36A664E5"},
    {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802",
     "31FF31E8D5F20143928EBBEE25697802"},
    {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D",
     "993F0442DAB73C45A569E79D9AAEC33D"},
    {"IProcessContextRequirements", IProcessContextRequirements::iid,
     "2A654303EF764E3D95B5FE83730EF6D0", "0343652A76EF3D4E95B5FE83730EF6D0"},
    {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA",
     "183A260107ED6F4F98C9D3564686F9BA"},
    {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D",
     "639677A4B60B564AB44384A8466FEB9D"},
    {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44",
     "14422C3A6334FE49B2C4F397B9695A44"},
    {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E",
     "E3BBD7DC42778D44A874AACC979C759E"},
    {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6",
     "A3BEA093D00BDB458E890B0CC1E46AC6"},
    {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC",
     "B3B440F060A3EC45ABCDC045B4D5A2CC"},
    {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5",
     "F7F90FDFB7496946B63AB7327ADBF5E5"},
    {"Krelto's class", kKreltoClassId, "F1ED4986C6FD42229F066580A0475595",
     "8649EDF1FDC622429F066580A0475595"},
};

// Each build checks only the column for the layout it compiles for, so a wrong swap fails on that
// system. SCOPED_TRACE names the row in any failure.
TEST(Vst3Ids, EachIdHasTheBytesOfItsSystem) {
  for (const TPinned& p : kPinned) {
    SCOPED_TRACE(p.Name);
#ifdef _WIN32
    EXPECT_EQ(Hex(p.Id), p.Com);
#else
    EXPECT_EQ(Hex(p.Id), p.Plain);
#endif
  }
}

// Worked example: 0x01020304 is stored as 04 03 02 01. 0x05060708 splits into the 16-bit halves
// 0506 and 0708, each stored low byte first as 0605 and 0807. The last two words keep their
// written order in both layouts.
TEST(Vst3Ids, BothOrdersOfOneIdDifferOnlyInItsFirstEightBytes) {
  const TIid plain = MakeIid(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10, TIidOrder::Plain);
  const TIid com = MakeIid(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10, TIidOrder::Com);
  EXPECT_EQ(Hex(plain), "0102030405060708090A0B0C0D0E0F10");
  EXPECT_EQ(Hex(com), "0403020106050807090A0B0C0D0E0F10");
}

} // namespace

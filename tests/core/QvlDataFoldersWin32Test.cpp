// The data folder on Windows hangs off the shell's Documents folder.
#include "Units/QvlFiles.h"
#include "Units/QvlDataFolders.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace krelto {
namespace {

using DataFolders = test::TTempHomeTest;

TEST_F(DataFolders, WithoutDataRootTheDocumentsKnownFolderAnswers) {
  const std::string documents = DocumentsFolder(); // TTempHomeTest cleared KRELTO_DATA_ROOT
  ASSERT_FALSE(documents.empty());
  EXPECT_TRUE(std::filesystem::is_directory(Utf8ToPath(documents))) << documents;
  EXPECT_NE(documents.back(), '\\');
  EXPECT_EQ(documents.find('/'), std::string::npos) << "one kind of separator: " << documents;
  // Not HOME, which Windows does not use and the fixture points elsewhere.
  EXPECT_EQ(documents.find(Home), std::string::npos);
  EXPECT_EQ(DataFolder("Krelto"), documents + "\\Quorvel4\\Krelto\\");
}

} // namespace
} // namespace krelto

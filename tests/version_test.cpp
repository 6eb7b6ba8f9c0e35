/*
 * Joins the three numeric version macros with dots, as 1, 2 and 3 would give "1.2.3", and expects
 * both that text and the string macro to equal PACKAGE_VERSION.
 */
#include <gtest/gtest.h>

#include <string>

#include <xmlfactory/version.h>

namespace {

TEST(VersionTest, MacrosAgreeWithThePackageVersion) {
  const std::string fromNumbers =
      std::to_string(XMLFACTORY_VERSION_MAJOR) + "." +
      std::to_string(XMLFACTORY_VERSION_MINOR) + "." +
      std::to_string(XMLFACTORY_VERSION_PATCH);
  EXPECT_EQ(fromNumbers, PACKAGE_VERSION);
  EXPECT_STREQ(XMLFACTORY_VERSION_STRING, PACKAGE_VERSION);
}

}  // namespace

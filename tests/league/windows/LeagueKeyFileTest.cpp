// The private key's file on Windows: an access list of its owner alone;
// refused when it lets others read.
#include <gtest/gtest.h>

#include <windows.h>
// aclapi.h needs the types of windows.h.
#include <aclapi.h>

#include <string>

#include "league/Ed25519.h"
#include "league/LeagueConfig.h"
#include "support/TempDir.h"

namespace gyr::league {
namespace {

std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// The file's access list, or nothing when it cannot be read.
struct Dacl {
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  explicit Dacl(const std::string& path) {
    ::GetNamedSecurityInfoW(Wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &acl, nullptr, &descriptor);
    DWORD revision = 0;
    if (descriptor != nullptr) ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  }
  ~Dacl() { ::LocalFree(descriptor); }
};

bool IsCurrentUser(PSID sid) {
  HANDLE token = nullptr;
  ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
  unsigned char buffer[256] = {};
  DWORD size = 0;
  const bool got = ::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  ::CloseHandle(token);
  return got && ::EqualSid(sid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid);
}

TEST(LeagueKeyFile, HasAnAccessListOfItsOwnerAloneAndIsRefusedWhenOthersMayRead) {
  if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no libgcrypt";
  testing::TempDir dir;
  std::string error;
  const KeyPair key = *GenerateKeyPair(error);
  ASSERT_TRUE(WriteKeyFile(dir.File("k"), "", key, error)) << error;
  {
    // Only the owner, and those who read every file anyway, are let in. (On
    // Windows the list is the owner's one entry, marked protected; Wine keeps
    // no access list of its own where the file system has no extended
    // attributes, and shows one made from the file's mode instead.)
    const Dacl dacl(dir.File("k"));
    ASSERT_NE(dacl.acl, nullptr);
    bool ownerIn = false;
    for (DWORD i = 0; i < dacl.acl->AceCount; ++i) {
      void* entry = nullptr;
      ASSERT_TRUE(::GetAce(dacl.acl, i, &entry));
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
      if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
      const PSID sid = &allowed->SidStart;
      ownerIn = ownerIn || IsCurrentUser(sid);
      EXPECT_TRUE(IsCurrentUser(sid) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
                  ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
          << "entry " << i << " lets someone else in";
    }
    EXPECT_TRUE(ownerIn);
  }
  ASSERT_TRUE(LoadKeyFile(dir.File("k"), error)) << error;

  // Everyone may read it now: refused.
  const Dacl before(dir.File("k"));
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(
      ::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  EXPLICIT_ACCESSW access{};
  access.grfAccessPermissions = GENERIC_READ;
  access.grfAccessMode = GRANT_ACCESS;
  access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  access.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  PACL opened = nullptr;
  ASSERT_EQ(::SetEntriesInAclW(1, &access, before.acl, &opened), static_cast<DWORD>(ERROR_SUCCESS));
  std::wstring path = Wide(dir.File("k"));
  ASSERT_EQ(::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, opened, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  ::LocalFree(opened);
  ::FreeSid(everyone);
  EXPECT_FALSE(LoadKeyFile(dir.File("k"), error));
  EXPECT_NE(error.find("may be read by others"), std::string::npos) << error;
}

}  // namespace
}  // namespace gyr::league

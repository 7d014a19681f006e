#include "bbs/PrivateFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// aclapi.h needs the types of windows.h.
#include <aclapi.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "bbs/windows/WindowsFile.h"

namespace gyr {
namespace {

// The user this process runs as, from its token: the one who may read.
bool CurrentUser(std::vector<unsigned char>& buffer) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  buffer.assign(size, 0);
  const bool got = size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  ::CloseHandle(token);
  return got;
}

PSID UserSid(std::vector<unsigned char>& buffer) {
  return reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
}

// Those beside the owner whom a file may let in without making it less
// private than a file of mode 0600 is on Linux, where root reads anything.
bool IsOwnerOrSystem(PSID sid, PSID user) {
  return ::EqualSid(sid, user) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
         ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid) ||
         ::IsWellKnownSid(sid, WinCreatorOwnerSid);
}

constexpr DWORD kReadRights = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL | MAXIMUM_ALLOWED;

}  // namespace

// An access list with one entry, the user's, marked protected so that
// nothing is inherited from the folder: what mode 0600 is on Linux.
UniqueFd CreatePrivateFile(const std::string& path) {
  std::vector<unsigned char> user;
  if (!CurrentUser(user)) {
    Failed();
    return UniqueFd();
  }
  const PSID sid = UserSid(user);
  const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid);
  std::vector<unsigned char> aclBuffer(aclSize, 0);
  PACL acl = reinterpret_cast<PACL>(aclBuffer.data());
  SECURITY_DESCRIPTOR descriptor{};
  if (!::InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !::AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
      !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
      !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
    Failed();
    return UniqueFd();
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  // CREATE_NEW fails on anything already there, a reparse point included.
  const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, &attributes,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    Failed();
    return UniqueFd();
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    errno = EMFILE;
  }
  return UniqueFd(fd);
}

std::string PrivateFileProblem(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!InformationOf(path, info)) return "cannot be read: " + FolderErrorText(errno);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return "is a link, which is not followed";
  }
  std::vector<unsigned char> user;
  if (!CurrentUser(user)) return "cannot be judged: " + FolderErrorText((Failed(), errno));
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD error =
      ::GetNamedSecurityInfoW(WidePath(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &acl, nullptr, &descriptor);
  if (error != ERROR_SUCCESS) return "cannot be judged: " + FolderErrorText(ErrnoOf(error));
  std::string problem;
  if (acl == nullptr) {
    problem = "may be read by anyone (it has no access list): make it again with --league-keygen";
  }
  for (DWORD i = 0; acl != nullptr && i < acl->AceCount && problem.empty(); ++i) {
    void* entry = nullptr;
    if (!::GetAce(acl, i, &entry)) continue;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
      continue;
    }
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    if ((allowed->Mask & kReadRights) != 0 && !IsOwnerOrSystem(sid, UserSid(user))) {
      problem =
          "may be read by others: let only its owner read it (icacls FILE /inheritance:r "
          "/grant:r %USERNAME%:F)";
    }
  }
  ::LocalFree(descriptor);
  return problem;
}

}  // namespace gyr

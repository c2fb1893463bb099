// What the browser build leaves out: the AES helper, MD5 and fetching pictures over the web
// need OpenSSL and libcurl, which have no WebAssembly build here. Nothing the game plays calls
// them; a caller gets a clear error rather than a missing symbol.
#include <stdexcept>

#include "services/Aes256Helper.h"
#include "services/Utils.h"

namespace {
[[noreturn]] void Unavailable(const char* what) {
  throw std::runtime_error(std::string(what) + " is not available in the browser build");
}
}  // namespace

std::string Aes256Helper::Encrypt(std::string_view, std::string_view, std::string_view) { Unavailable("AES"); }
std::string Aes256Helper::Decrypt(std::string_view, std::string_view, std::string_view) { Unavailable("AES"); }
std::string Aes256Helper::EncryptKeyIV(std::string_view, std::string_view, std::string_view) { Unavailable("AES"); }
std::pair<std::string, std::string> Aes256Helper::DecryptKeyIV(std::string_view, std::string_view) {
  Unavailable("AES");
}

std::string Utils::GetMD5Hash(std::string_view) { Unavailable("MD5"); }

engine::FrameTask Utils::LoadImage(std::string url, std::function<void(const WebImageRequest&)> callback) {
  WebImageRequest result;
  result.url = std::move(url);
  result.error = "pictures are not fetched over the web in the browser build";
  if (callback) callback(result);
  co_return;
}

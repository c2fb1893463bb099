// The parts of Utils that reach the network and OpenSSL's digests, apart so that a build without
// them (the browser's) can put its own in their place.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <stdexcept>

#include <curl/curl.h>
#include <openssl/evp.h>

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "services/Utils.h"

namespace {

constexpr long kRequestTimeoutMs = 30000;
constexpr long kConnectTimeoutMs = 10000;
// 32 * 1,048,576 = 33,554,432 bytes, checked against the length the server announces and again
// against the bytes that arrive.
constexpr std::size_t kMaxImageBytes = 32u << 20;

// Letter case in the scheme doesn't matter. The size test has to come first, because std::equal
// reads prefix.size() characters of the address without checking for its end; being strict, it
// also refuses a scheme with nothing after it.
bool IsWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    return url.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return startsWith("http://") || startsWith("https://");
}

// One transfer on a multi handle of its own, stepped without waiting; cleaned up with it.
class WebTransfer {
 public:
  // A failure here leaves added_ false and error_ set, so the first Step reports the end and
  // LoadImage goes straight to its error branch.
  explicit WebTransfer(const std::string& url) : easy_(curl_easy_init()), multi_(curl_multi_init()) {
    if (!easy_ || !multi_) {
      error_ = "could not create the web request";
      return;
    }
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // IsWebAddress sees just the first address; this holds redirects to the same two schemes. A
    // sixth redirect ends the transfer with an error.
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, kRequestTimeoutMs);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxImageBytes));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &WebTransfer::Write);
    // libcurl keeps this pointer and the error buffer's while the handle lives, so the object must
    // stay at one address. That rules out copies, and deleting them leaves no move either.
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_.data());
    if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
      error_ = "could not start the web request";
    else
      added_ = true;
  }
  ~WebTransfer() {
    // The easy handle leaves the multi handle before either is freed, the order libcurl asks for.
    if (added_) curl_multi_remove_handle(multi_, easy_);
    if (easy_) curl_easy_cleanup(easy_);
    if (multi_) curl_multi_cleanup(multi_);
  }
  WebTransfer(const WebTransfer&) = delete;
  WebTransfer& operator=(const WebTransfer&) = delete;

  // Advances the transfer; true once it has finished, successfully or not.
  bool Step() {
    if (!added_ || finished_) return true;
    int running = 0;
    if (const CURLMcode code = curl_multi_perform(multi_, &running); code != CURLM_OK) {
      error_ = curl_multi_strerror(code);
      finished_ = true;
      return true;
    }
    int queued = 0;
    // The transfer's own result comes in this message; the code from curl_multi_perform covers
    // only the multi handle, so a refused connection shows up here.
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      finished_ = true;
      // The buffer is empty when libcurl wrote no detail. The generic text then keeps error_ from
      // staying empty, which LoadImage would take as success.
      if (msg->data.result != CURLE_OK)
        error_ = errorBuffer_[0] ? std::string(errorBuffer_.data()) : curl_easy_strerror(msg->data.result);
    }
    if (!finished_ && running == 0) finished_ = true;
    return finished_;
  }

  long responseCode() const {
    long code = 0;
    if (easy_) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    return code;
  }
  const std::string& error() const { return error_; }
  const std::vector<std::uint8_t>& body() const { return body_; }

 private:
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<WebTransfer*>(self);
    const std::size_t n = size * count;
    // Taking fewer bytes than were offered makes libcurl abort with a write error. This holds the
    // cap even when no length was announced.
    if (transfer.body_.size() + n > kMaxImageBytes) return 0;
    transfer.body_.insert(transfer.body_.end(), data, data + n);
    return n;
  }

  CURL* easy_;
  CURLM* multi_;
  bool added_ = false;
  bool finished_ = false;
  std::string error_;
  std::array<char, CURL_ERROR_SIZE> errorBuffer_{};
  std::vector<std::uint8_t> body_;
};

}  // namespace

// The parameters are taken by value so that they live in the coroutine's frame across the waits
// between steps.
engine::FrameTask Utils::LoadImage(std::string url, std::function<void(const WebImageRequest&)> callback) {
  WebImageRequest result;
  result.url = url;
  if (!IsWebAddress(url)) {
    result.error = "refused: only http and https addresses are requested";
    if (callback) callback(result);
    co_return;
  }
  {
    WebTransfer transfer(url);
    while (!transfer.Step()) co_await engine::NextFrame{};
    result.responseCode = transfer.responseCode();
    // The first failure wins, from transport to status to decoder. A body over the cap can thus
    // leave responseCode 200 next to an error.
    if (!transfer.error().empty()) {
      result.error = transfer.error();
    } else if (result.responseCode >= 400) {
      // libcurl counts a delivered 404 page as a successful transfer, so the status needs a test
      // of its own.
      result.error = "HTTP error " + std::to_string(result.responseCode);
    } else if (engine::Platform* platform = engine::Engine::Current().platform(); !platform) {
      result.error = "no image decoder: the engine runs without a platform";
    } else {
      std::string decodeError;
      std::optional<engine::Bitmap> bitmap = platform->codec().Decode(transfer.body(), &decodeError);
      if (bitmap) {
        result.texture = std::make_shared<const engine::Texture>(std::move(*bitmap), url);
        result.success = true;
      } else {
        result.error =
            decodeError.empty() ? "the image could not be decoded" : "the image could not be decoded: " + decodeError;
      }
    }
    if (callback) callback(result);
  }
}

std::string Utils::GetMD5Hash(std::string_view value) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(value.data(), value.size(), digest.data(), &size, EVP_md5(), nullptr) != 1)
    throw std::runtime_error("GetMD5Hash: the digest failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < size; ++i) {
    // High half first: for 0xAF, 0xAF >> 4 = 10 gives 'a' and 0xAF & 15 = 15 gives 'f'. MD5's 16
    // bytes make 32 characters.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

/*
 * Builds the escaped URLs at which a WebDAV folder and its files are reached, and turns each
 * reply's status into success or a NetError. SetAccount has to run first: it fixes folderUrl_,
 * which FileUrl, CheckFolder and Store all build on. Store sends the file with PUT to the URL of
 * TemporaryName(name), then MOVEs it onto the file's own URL with Overwrite: T. A status outside
 * 2xx in either request throws from Expect and ends Store at that step.
 */
#include "WebDavClient.h"

#include "LineBreak.h"
#include "LocalFile.h"
#include "NetError.h"
#include "TemporaryName.h"

namespace {

// A name's characters as a URL path carries them.
std::string Encoded(const std::string& name) {
  // The name's length goes in as an int. A null result leaves the text empty.
  char* escaped = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
  std::string text = escaped ? escaped : "";
  curl_free(escaped);
  return text;
}

// Each step of a path, escaped, with slashes between: "a b/c" is "a%20b/c".
std::string EncodedPath(const std::string& path) {
  std::string encoded;
  std::size_t start = 0;
  // The `<=` lets the loop reach a last step that has no slash after it. For "a b/c" (size 5),
  // slash is 3 and then 5 (npos clamped by min), which gives "a%20b/" and then "c/". The result is
  // "a%20b/c/". Empty steps from doubled, leading or trailing slashes are skipped. Every kept step
  // ends with a slash, so the result joins directly onto folderUrl_.
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start)
      encoded += Encoded(path.substr(start, slash - start)) + "/";
    start = slash + 1;
  }
  return encoded;
}

}  // namespace

void WebDavClient::SetAccount(const std::string& url, const std::string& folder,
                              const std::string& user, const std::string& password) {
  RequireOneLine(url, "WebDAV address");
  RequireOneLine(user, "user name");
  RequireOneLine(password, "password");
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    throw NetError("Not a WebDAV address: " + url);
  folderUrl_ = url;
  // The prefix check above means url is not empty, so back() always has a character to read.
  if (folderUrl_.back() != '/')
    folderUrl_ += '/';
  folderUrl_ += EncodedPath(folder);
  session_.SetLogin(user, password);
}

std::string WebDavClient::FileUrl(const std::string& name) const {
  RequireOneLine(name, "file name");
  // Only the last slash splits the name. The part before it is escaped step by step and ends in a
  // slash, and the rest is escaped as one name. So "x/y z.jpg" becomes folderUrl_ + "x/y%20z.jpg".
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos)
    return folderUrl_ + Encoded(name);
  return folderUrl_ + EncodedPath(name.substr(0, slash)) + Encoded(name.substr(slash + 1));
}

void WebDavClient::CheckFolder() {
  // Depth: 0 asks about the folder alone, not its members.
  Expect(session_.Perform({"PROPFIND", folderUrl_, {"Depth: 0"}, {}}), "PROPFIND");
}

void WebDavClient::Store(const std::string& localFile, const std::string& name) {
  const std::string target = FileUrl(name);
  const std::string temporary = FileUrl(TemporaryName(name));
  // The content type is always image/jpeg, whatever the local file holds.
  Expect(session_.Perform({"PUT", temporary, {"Content-Type: image/jpeg"}, LocalFile(localFile).Contents()}),
         "PUT");
  // The MOVE runs only after the PUT passed Expect. Destination carries the full escaped target
  // URL.
  Expect(session_.Perform({"MOVE", temporary, {"Destination: " + target, "Overwrite: T"}, {}}), "MOVE");
}

void WebDavClient::Expect(const CurlSession::Reply& reply, const std::string& what) const {
  // Any 2xx passes, so 201 Created and 204 No Content count as success.
  if (reply.status / 100 == 2)
    return;
  std::string reason = std::to_string(reply.status);
  if (reply.status == 401)
    reason += " (the login was refused)";
  else if (reply.status == 404 || reply.status == 409)
    reason += " (no such folder)";
  throw NetError(what + " refused: HTTP " + reason);
}

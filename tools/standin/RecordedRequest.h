#pragma once
// One request as the stand-in service received it, for tests to check what the player sent.

#include <string>
#include <utility>
#include <vector>

namespace standin {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string verb;     // "GET", "POST"
  std::string path;     // the path, percent-decoded, without the query
  std::string target;   // the request target as it came: path and query
  // The field "m" (form body first, then query) on the method endpoint (the method) and on the
  // log address (the log kind); empty elsewhere.
  std::string method;
  // The headers as cpp-httplib parses them: a header without a value is not kept, and values
  // have their %XX escapes decoded.
  Fields headers;
  std::string body;     // the raw body
  Fields query;         // decoded query fields
  Fields form;          // decoded fields of a form body

  // The first header of that name (case-insensitive), empty when none.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
  // The first form field of that name, else the first query field, else empty.
  std::string Field(const std::string& name) const;
};

// Decodes "a=1&b=%41+c" into its fields: '+' is a space, %XX a byte.
Fields DecodeFormFields(const std::string& text);
// Decodes %XX escapes and '+' of one value.
std::string DecodeFormValue(const std::string& text);

}  // namespace standin

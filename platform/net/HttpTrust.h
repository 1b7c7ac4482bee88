#pragma once
// The TLS rules of every libcurl transfer of the programs (the service calls, the downloads,
// the uploads and the streams the player plays): an "https://" address goes over TLS with the
// server's certificate and host name checked against the system's certificate authorities,
// and its redirects stay on TLS; a plain address may be redirected to either. A test that runs
// its own TLS server names its own authority instead; nothing in the programs calls
// SetHttpTrustedCaFile. Any thread.

#include <QString>
#include <curl/curl.h>
#include <string>

// A PEM file of the authorities to trust instead of the system's; empty: the system's again.
void SetHttpTrustedCaFile(const QString& path);
QString HttpTrustedCaFile();

// Sets the protocols, the redirect protocols and the certificate checks of a transfer to an
// address that is `secure` ("https://") or not. False when libcurl refused one of them.
bool ApplyHttpTrust(CURL* handle, bool secure);

// Whether a transfer ended because no trusted TLS connection could be made: the handshake
// failed, or the server's certificate was not accepted.
bool IsTlsFailure(CURLcode result);

// The trace line of such a failure: "HTTPS <host>:<port>: no trusted TLS connection: <reason>",
// with the server the transfer last tried and libcurl's reason (`errorBuffer`, the text of
// CURLOPT_ERRORBUFFER, or the result's own text when that is empty).
std::string TlsFailureText(CURL* handle, CURLcode result, const char* errorBuffer);

#pragma once
// Whom HTTPS trusts. Every "https://" transfer checks the server's certificate and host name
// against the system's certificate authorities; a test that runs its own TLS server names its
// own authority here instead. Nothing in the programs calls SetHttpTrustedCaFile. Any thread.

#include <QString>

// A PEM file of the authorities to trust instead of the system's; empty: the system's again.
void SetHttpTrustedCaFile(const QString& path);
QString HttpTrustedCaFile();

#pragma once

#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>
#include <string>

// The PEM files of a server certificate and its private key.
struct ServerCertificate
{
    std::string certificateFile;
    std::string keyFile;
};

// A certificate authority made at test time with the openssl tool: nobody trusts it but a test that adds
// it to its own TLS configuration. It signs server certificates for the loopback address.
class ThrowawayCa
{
public:
    explicit ThrowawayCa(const QString &name);

    QSslCertificate certificate() const;
    // A certificate for 127.0.0.1, localhost and backend.test (the loopback under another name, where a
    // test gives it one), signed by this authority.
    ServerCertificate issueServerCertificate(const QString &name);

private:
    QString _path(const QString &file) const { return _dir.filePath(file); }

    QTemporaryDir _dir;
};

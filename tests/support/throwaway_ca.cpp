/*
 * Builds a short-lived certificate authority by running the openssl command-line tool inside a
 * temporary folder. The constructor writes ca.key and ca.pem, and certificate() reads that PEM
 * back. issueServerCertificate() makes a key and a signing request for a name, then signs the
 * request with the CA files. The checked steps that fail end the test process through qFatal
 * instead of returning an error.
 */
#include "support/throwaway_ca.h"

#include <QFile>
#include <QProcess>

namespace {

void run(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Waits at most sixty seconds. A timeout, a crash or a non-zero exit aborts with openssl's
    // output and error text together, which the merged channels provide.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        qFatal("openssl %s failed: %s", qPrintable(arguments.join(u' ')), openssl.readAll().constData());
}

// A P-256 key: quick to make, and every TLS stack takes it.
const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

ThrowawayCa::ThrowawayCa(const QString &name)
{
    if (!_dir.isValid())
        qFatal("no temporary folder for the test CA");
    // Self-signed, valid two days; -nodes leaves ca.key unencrypted, so signing later needs no
    // passphrase.
    run(_dir.path(), QStringList{"req", "-x509"} + newKey
                         + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=" + name});
}

QSslCertificate ThrowawayCa::certificate() const
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(_path(QStringLiteral("ca.pem")));
    // ca.pem must hold exactly one certificate; any other count means openssl's output could not
    // be parsed.
    if (certificates.size() != 1)
        qFatal("test CA certificate unreadable");
    return certificates.first();
}

ServerCertificate ThrowawayCa::issueServerCertificate(const QString &name)
{
    const QString key = name + QStringLiteral(".key");
    const QString request = name + QStringLiteral(".csr");
    const QString certificate = name + QStringLiteral(".pem");
    const QString extensions = name + QStringLiteral(".ext");
    QFile extensionFile(_path(extensions));
    // These extensions make the issued certificate cover the loopback names and usable only as a
    // TLS server certificate, never as a CA.
    if (!extensionFile.open(QIODevice::WriteOnly)
        || extensionFile.write("subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:backend.test\n"
                               "basicConstraints=CA:FALSE\n"
                               "extendedKeyUsage=serverAuth\n")
               < 0)
        qFatal("cannot write the certificate extensions");
    extensionFile.close();
    run(_dir.path(),
        QStringList{"req", "-new"} + newKey + QStringList{"-keyout", key, "-out", request, "-subj", "/CN=127.0.0.1"});
    // ca.pem and ca.key are found by relative name because openssl runs in the temporary folder.
    // Every certificate issued here gets serial 1.
    run(_dir.path(), {"x509", "-req", "-in", request, "-CA", "ca.pem", "-CAkey", "ca.key", "-set_serial", "1", "-days",
                      "2", "-extfile", extensions, "-out", certificate});
    // Paths inside the temporary folder, which stay usable only while this ThrowawayCa lives.
    return {_path(certificate).toStdString(), _path(key).toStdString()};
}

#include "app/passwordvault.h"

#include "app/applogging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtDebug>

#include <sodium.h>

namespace {

const QString marker = QStringLiteral("enc1:");

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty()) {
        sodium_memzero(bytes.data(), bytes.size());
    }
    bytes.clear();
}

} // namespace

PasswordVault::PasswordVault(const QString& keyFilePath) : path(keyFilePath)
{
    // Safe to call repeatedly; it only seeds the random source once.
    if (sodium_init() < 0) {
        qWarning("PasswordVault: libsodium could not be initialised; passwords cannot be saved");
        keyFileBroken = true;
    }
}

PasswordVault::~PasswordVault()
{
    wipe(key);
}

QString PasswordVault::keyFilePathFor(const QSettings& settings)
{
    const QFileInfo info(settings.fileName());
    if (info.isAbsolute()) {
        return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
               QStringLiteral(".key");
    }
    // Stores that are no file (a registry path) get the key in the per-user
    // configuration directory instead.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + settings.organizationName() + QLatin1Char('/') +
           settings.applicationName() + QStringLiteral(".key");
}

bool PasswordVault::isProtected(const QString& stored)
{
    return stored.startsWith(marker);
}

QString PasswordVault::protect(const QString& password)
{
    if (!loadKey(KeyAccess::CreateIfMissing)) {
        return QString();
    }
    QByteArray plain = password.toUtf8();
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    wipe(plain);
    return marker + QString::fromLatin1(sealed.toBase64());
}

QString PasswordVault::reveal(const QString& stored, bool* ok)
{
    if (ok) {
        *ok = true;
    }
    if (!isProtected(stored)) {
        return stored;
    }
    if (ok) {
        *ok = false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(marker.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (!decoded || decoded.decoded.size() < overhead || !loadKey(KeyAccess::ReadOnly)) {
        return QString();
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - overhead, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(decoded.decoded.size()) - crypto_secretbox_NONCEBYTES,
            nonce, reinterpret_cast<const unsigned char*>(key.constData())) != 0) {
        return QString();
    }
    const QString password = QString::fromUtf8(plain);
    wipe(plain);
    if (ok) {
        *ok = true;
    }
    return password;
}

bool PasswordVault::loadKey(KeyAccess access)
{
    if (!key.isEmpty()) {
        return true;
    }
    if (keyFileBroken) {
        return false;
    }
    if (QFileInfo::exists(path)) {
        return readKeyFile();
    }
    // Reading alone never creates a key: a missing key only means that
    // nothing protected by it can be read.
    return access == KeyAccess::CreateIfMissing && createKeyFile();
}

bool PasswordVault::readKeyFile()
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(zaviApp) << "PasswordVault: cannot read the key file" << path
                           << file.errorString();
        keyFileBroken = true;
        return false;
    }
    QByteArray bytes = file.read(crypto_secretbox_KEYBYTES + 1);
    if (bytes.size() != int(crypto_secretbox_KEYBYTES)) {
        // Never replaced: whatever it once held may still be recoverable, and
        // a new key would make every saved password unreadable for good.
        qCWarning(zaviApp) << "PasswordVault: the key file" << path
                           << "is damaged; saved passwords can be neither read nor saved";
        wipe(bytes);
        keyFileBroken = true;
        return false;
    }
    key = bytes;
    return true;
}

bool PasswordVault::createKeyFile()
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(zaviApp) << "PasswordVault: cannot create the directory of the key file" << path;
        return false;
    }
    // Two programs saving at once must end up with one key: under the lock,
    // a key that appeared meanwhile is read instead of replaced.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Creating a key takes milliseconds; an older lock was left by a program
    // killed while holding it (one killed before it wrote its process id
    // cannot be recognised by the id).
    lock.setStaleLockTime(staleLockMs);
    if (!lock.tryLock(lockWaitMs)) {
        qCWarning(zaviApp) << "PasswordVault: cannot lock the key file" << path
                           << "- passwords not saved";
        return false;
    }
    if (QFileInfo::exists(path)) {
        return readKeyFile();
    }

    QByteArray fresh(int(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
    randombytes_buf(fresh.data(), crypto_secretbox_KEYBYTES);
    // Written in full under a temporary name, synced and renamed on commit:
    // nobody ever sees a partial key, even after a crash.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                         file.write(fresh) == fresh.size() && file.commit();
    if (!written) {
        qCWarning(zaviApp) << "PasswordVault: cannot write the key file" << path
                           << file.errorString();
        wipe(fresh);
        return false;
    }
    key = fresh;
    wipe(fresh);
    return true;
}

#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

// Protects saved passwords with a per-user secret key (libsodium secretbox).
//
// The key is 32 random bytes in a file readable only by the user, created on
// the first protect() next to the settings file. A protected password is the
// text "enc1:" followed by base64 of the nonce and the ciphertext; any other
// text is taken as a clear password. The vault never logs a password or a
// protected form, only what went wrong with the key file.
class PasswordVault
{
public:
    explicit PasswordVault(const QString& keyFilePath);
    ~PasswordVault();

    PasswordVault(const PasswordVault&) = delete;
    PasswordVault& operator=(const PasswordVault&) = delete;

    // The key file that belongs to a settings store: same directory, same base
    // name, suffix ".key".
    static QString keyFilePathFor(const QSettings& settings);

    static bool isProtected(const QString& stored);

    // Returns the protected form of password, with a fresh nonce on every call,
    // or a null string when no key could be read or created.
    QString protect(const QString& password);

    // Returns the clear password of a stored element. A clear element is
    // returned unchanged. A protected element that cannot be decrypted (no key,
    // another key, damaged text) gives an empty string and sets *ok to false.
    QString reveal(const QString& stored, bool* ok = nullptr);

    QString keyFilePath() const { return path; }

private:
    enum class KeyAccess { ReadOnly, CreateIfMissing };
    bool loadKey(KeyAccess access);
    bool readKeyFile();
    bool createKeyFile();

    // How long protect() waits for another program creating the key, and
    // the age at which that program's lock counts as abandoned.
    static constexpr int lockWaitMs = 5000;
    static constexpr int staleLockMs = 2000;

    QString path;
    QByteArray key; // empty until loaded
    bool keyFileBroken = false;
};

#include "savefile.h"

#include "base/atomicfile.h"
#include "base/replaceable.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velliqor {

namespace {

// The bytes written to it go straight into a file written whole; a write
// that fails gives the reason as the device's error.
class TAtomicFileDevice final : public QIODevice {
public:
    explicit TAtomicFileDevice(TAtomicFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        try {
            file_.Write(data, static_cast<std::size_t>(size));
            return size;
        } catch (const std::system_error& e) {
            setErrorString(QString::fromLocal8Bit(e.code().message()));
            return -1;
        }
    }

private:
    TAtomicFile& file_;
};

}  // namespace

QString WriteFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    const auto failure = [&](const QString& reason) {
        return QStringLiteral("Cannot write file \"%1\": %2").arg(path, reason);
    };
    const std::string name = QFile::encodeName(path).toStdString();
    if (const std::string reason = ReasonNotToReplace(name); !reason.empty())
        return failure(QString::fromStdString(reason));
    // Refused before anything is written, in the words Qt's own save files
    // use.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable())
        return failure(QStringLiteral("Existing file %1 is not writable").arg(path));
    if (existing.isDir()) return failure(QStringLiteral("Filename refers to a directory"));
    try {
        // Without a commit the temporary file goes with `file`.
        TAtomicFile file(name);
        TAtomicFileDevice device(file);
        if (!write(device)) return failure(device.errorString());
        file.Commit();
        return {};
    } catch (const std::system_error& e) {
        return failure(QString::fromLocal8Bit(e.code().message()));
    } catch (const std::runtime_error& e) {
        return failure(QString::fromStdString(e.what()));
    }
}

std::optional<TPictureType> PictureTypeOf(const QString& path)
{
    if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return TPictureType::Png;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) return TPictureType::Svg;
    return std::nullopt;
}

}  // namespace velliqor

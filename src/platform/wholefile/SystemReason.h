#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <cerrno>

namespace wholefile {

// The system's reason for a failed file call (an errno value) in the
// program's own words: the C library's text is English whatever language the
// program shows, and sat untranslated inside translated messages. A value
// with no words here gets the system's text.
inline QString systemReason(int error)
{
    const char* text = nullptr;
    switch (error) {
    case EROFS:
        text = QT_TRANSLATE_NOOP("SystemReason", "Read-only file system");
        break;
    case ENOSPC:
        text = QT_TRANSLATE_NOOP("SystemReason", "No space left on device");
        break;
    case EDQUOT:
        text = QT_TRANSLATE_NOOP("SystemReason", "Disk quota exceeded");
        break;
    case EFBIG:
        text = QT_TRANSLATE_NOOP("SystemReason", "File too large");
        break;
    case EACCES:
        text = QT_TRANSLATE_NOOP("SystemReason", "Permission denied");
        break;
    case EPERM:
        text = QT_TRANSLATE_NOOP("SystemReason", "Operation not permitted");
        break;
    case ENOENT:
        text = QT_TRANSLATE_NOOP("SystemReason", "No such file or folder");
        break;
    case ENOTDIR:
        text = QT_TRANSLATE_NOOP("SystemReason", "Not a folder");
        break;
    case EISDIR:
        text = QT_TRANSLATE_NOOP("SystemReason", "Is a folder");
        break;
    case EEXIST:
        text = QT_TRANSLATE_NOOP("SystemReason", "File exists");
        break;
    case ENOTEMPTY:
        text = QT_TRANSLATE_NOOP("SystemReason", "Folder not empty");
        break;
    case EIO:
        text = QT_TRANSLATE_NOOP("SystemReason", "Input/output error");
        break;
    case ENAMETOOLONG:
        text = QT_TRANSLATE_NOOP("SystemReason", "File name too long");
        break;
    case ELOOP:
        text = QT_TRANSLATE_NOOP("SystemReason", "Too many levels of symbolic links");
        break;
    case EMFILE:
    case ENFILE:
        text = QT_TRANSLATE_NOOP("SystemReason", "Too many open files");
        break;
    case EBUSY:
        text = QT_TRANSLATE_NOOP("SystemReason", "Device or resource busy");
        break;
    case EXDEV:
        text = QT_TRANSLATE_NOOP("SystemReason", "Not on the same file system");
        break;
    default:
        return qt_error_string(error);
    }
    return QCoreApplication::translate("SystemReason", text);
}

} // namespace wholefile

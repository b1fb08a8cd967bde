#pragma once

#include "platform/shell/FileInformation.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// Describes one file or folder: names, folder, extension, sizes, times,
// attributes and what the desktop shows for it, and changes its times and
// attributes. Everything is filled by Refresh, which runs when FullPathName is
// written.
//
// On Linux:
// - Paths use "/"; FilePath ends in "/". Each part of the folder carries the
//   letter case the directory holds; symbolic links are kept as named, not
//   resolved (sizes, times and attributes are those of the link's target).
// - No file system here keeps short (8.3) names: ShortPathName is the full
//   path, ShortName the name in upper case, ShortPath the folder.
// - Attributes follow platform::shell::attr: read-only from the owner's write
//   permission, hidden for names beginning with ".", system for special
//   files, archive from the no-dump flag, temporary for memory file systems,
//   compressed from the file system. Only read-only and archive can be
//   written; attrTemporary and attrCompressed cannot be written at all.
// - The creation time is the file system's birth time where it keeps one.
//   It cannot be set on Linux: writing CreationTime changes nothing.
// - hIcon is the desktop icon theme's name of the type's icon, not a handle.
//
// Failure style: nothing is reported; a failing change leaves the file and
// the object as they were.
class clsFileInfo {
public:
    QString FullPathName() const { return m_fullPathName; }
    void setFullPathName(const QString& vData);
    QString FileName() const { return m_fileName; }
    QString FilePath() const { return m_filePath; }
    QString FileExtension() const { return m_fileExtension; }
    QString ShortPathName() const { return m_shortPathName; }
    QString ShortName() const { return m_shortName; }
    QString ShortPath() const { return m_shortPath; }
    QString DisplayName() const { return m_displayName; }
    QString TypeName() const { return m_typeName; }
    bool FileExists() const { return m_fileExists; }
    bool PathExists() const { return m_pathExists; }
    std::int32_t FileSize() const { return m_fileSize; }
    std::int32_t FileSizeHigh() const { return m_fileSizeHigh; }
    std::int32_t CompressedFileSize() const { return m_compressedFileSize; }
    std::int32_t CompressedFileSizeHigh() const { return m_compressedFileSizeHigh; }
    QDateTime CreationTime() const { return m_creationTime; }
    void setCreationTime(const QDateTime& vData);
    QDateTime LastAccessTime() const { return m_lastAccessTime; }
    void setLastAccessTime(const QDateTime& vData);
    QDateTime ModifyTime() const { return m_modifyTime; }
    void setModifyTime(const QDateTime& vData);
    std::int32_t Attributes() const { return m_attributes; }
    void setAttributes(std::int32_t vData);
    bool attrReadOnly() const;
    void setAttrReadOnly(bool vData);
    bool attrHidden() const;
    void setAttrHidden(bool vData);
    bool attrSystem() const;
    void setAttrSystem(bool vData);
    bool attrArchive() const;
    void setAttrArchive(bool vData);
    bool attrTemporary() const;
    void setAttrTemporary(bool vData);
    bool attrCompressed() const;
    void setAttrCompressed(bool vData);
    QString hIcon() const { return m_icon; }

    void Refresh();
    static QString FormatFileDate(const QDateTime& vDate);
    static QString FormatFileSize(std::int32_t vSize);

private:
    void writeTime(platform::shell::FileTime which, const QDateTime& vData);
    void writeBit(std::int32_t bit, bool on);

    QString m_fullPathName;
    QString m_fileName;
    QString m_filePath;
    QString m_fileExtension;
    QString m_shortPathName;
    QString m_shortName;
    QString m_shortPath;
    QString m_displayName;
    QString m_typeName;
    bool m_fileExists = false;
    bool m_pathExists = false;
    std::int32_t m_fileSize = 0;
    std::int32_t m_fileSizeHigh = 0;
    std::int32_t m_compressedFileSize = 0;
    std::int32_t m_compressedFileSizeHigh = 0;
    QDateTime m_creationTime;
    QDateTime m_lastAccessTime;
    QDateTime m_modifyTime;
    std::int32_t m_attributes = 0;
    QString m_icon;
};

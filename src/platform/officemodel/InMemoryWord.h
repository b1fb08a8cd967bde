#pragma once

#include "platform/officemodel/Application.h"
#include "platform/officemodel/InMemoryCommandBars.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

// A Word-like host kept in memory: open documents (the last opened is the
// active one), command bars "Standard" and "Database", and the visibility of
// the application. It has no inspectors and no explorer.
namespace platform::officemodel {

class MemoryWord;

class MemoryDocument final : public Document {
public:
    MemoryDocument(std::weak_ptr<MemoryWord> owner, QString name, QByteArray content);

    QString Name() const override;
    // Writes the content to the path; the document then carries the saved name.
    void SaveAs(const QString& path) override;
    void Close() override;

    bool closed() const { return m_closed; }
    const QStringList& savedAs() const { return m_savedAs; }

private:
    void checkOpen() const;

    std::weak_ptr<MemoryWord> m_owner;
    QString m_name;
    QByteArray m_content;
    bool m_closed = false;
    QStringList m_savedAs;
};

class MemoryDocuments final : public Documents {
public:
    explicit MemoryDocuments(std::weak_ptr<const MemoryWord> owner) : m_owner(std::move(owner)) {}
    int Count() const override;

private:
    std::weak_ptr<const MemoryWord> m_owner;
};

class MemoryWord final : public Application, public std::enable_shared_from_this<MemoryWord> {
public:
    MemoryWord();
    MemoryWord(const MemoryWord&) = delete;
    MemoryWord& operator=(const MemoryWord&) = delete;

    QString Name() const override { return QStringLiteral("Microsoft Word"); }
    std::shared_ptr<officemodel::Inspectors> Inspectors() override;
    std::shared_ptr<officemodel::CommandBars> CommandBars() override { return m_bars; }
    std::shared_ptr<Explorer> ActiveExplorer() override;
    std::shared_ptr<officemodel::Documents> documents() override;
    std::shared_ptr<Document> activedocument() override;
    bool Visible() const override { return m_visible; }
    void setVisible(bool visible) override { m_visible = visible; }

    std::shared_ptr<MemoryCommandBars> bars() const { return m_bars; }
    // The user opens (or creates) a document; it becomes the active one.
    std::shared_ptr<MemoryDocument> openDocument(const QString& name, const QByteArray& content = "document text");
    int openCount() const { return static_cast<int>(m_open.size()); }
    void closed(const MemoryDocument* document);

private:
    std::shared_ptr<MemoryCommandBars> m_bars = std::make_shared<MemoryCommandBars>();
    std::vector<std::shared_ptr<MemoryDocument>> m_open;
    bool m_visible = true;
};

}  // namespace platform::officemodel

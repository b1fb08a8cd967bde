#include "office/clsConnect.h"

#include "office/CommandFile.h"
#include "office/CommandFileHandOver.h"
#include "office/FileHandling.h"
#include "office/clsVelodrixComm.h"
#include "office/modRegister.h"
#include "platform/officemodel/OfficeError.h"
#include "platform/ui/UserInterface.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

qint32 clsConnect::Register(const QString& prmApplication)
{
    if (prmApplication.isEmpty())
        modRegister::fncRegisterAllApps(kProgId, kDescription, kLoadBehavior, kCommandLineSafe);
    else
        modRegister::fncRegisterAddIn(prmApplication, kProgId, kDescription, kLoadBehavior, kCommandLineSafe);
    return 0;
}

qint32 clsConnect::UnRegister(const QString& prmApplication)
{
    if (prmApplication.isEmpty())
        modRegister::fncUnRegisterAllApps(kProgId);
    else
        modRegister::fncUnRegisterAddIn(prmApplication, kProgId);
    return 0;
}

// ---- The add-in inside its Office host ----

namespace om = platform::officemodel;
namespace ui = platform::ui;

namespace {

const QString kMainCaption = QStringLiteral("Velodrix");
const QString kMainTag = QStringLiteral("Velodrix button 1");
const QString kOnAction = QStringLiteral("!<VelodrixAddIn.clsConnect>");
const QString kBarName = QStringLiteral("Velodrix");
const QString kOpenCaption = QStringLiteral("Open dossier");
const QString kOpenTag = QStringLiteral("Velodrixbutton3");
const QString kOpenTooltip = QStringLiteral("Open het bijbehorende dossier");
const QString kContactsType = QStringLiteral("Outlook contacts Type");

// One step of a handler that goes on after failures: a step that fails has
// no effect, and the handler continues with its next step.
template <typename Step>
void resumeNext(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

// Using an object reference that is empty fails like any other member call.
template <typename T>
T& need(const std::shared_ptr<T>& object)
{
    if (!object)
        throw om::OfficeError(om::OfficeError::kObjectNotSet, QStringLiteral("Object variable not set"));
    return *object;
}

// Tells the user that the main application did not receive a request, and what to do.
void tellNotReceived()
{
    ui::current().msgBox(QStringLiteral("De opdracht is niet bij Velodrix aangekomen. Start eerst Velodrix of "
                                        "controleer of Velodrix goed is ge\u00EFnstalleerd!"),
                         ui::style::kOkOnly | ui::style::kExclamation);
}

// A value from the host in a command file: a control character would add
// lines to the command (a line break) or split a Tab list; it becomes a blank.
QString controlCharactersAsBlanks(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20)
            c = u' ';
    }
    return text;
}

// A document name or subject as a file name in the work folder: a "/" would
// name another folder; it becomes a blank, as control characters do.
QString fileNameInWorkFolder(QString name)
{
    name.replace(u'/', u' ');
    return controlCharactersAsBlanks(name);
}

// Subjects lose "/", "\" and ":" to blanks as well.
QString subjectFileName(QString subject)
{
    subject.replace(u'\\', u' ').replace(u':', u' ');
    return fileNameInWorkFolder(subject);
}

// The first free name of base + extension: while the candidate is taken, a
// counter (from 1) is raised and its digits are appended to the base, after
// the digits appended before ("Brief1", "Brief12", ...).
QString freeName(QString base, const QString& extension, const std::function<bool(const QString&)>& taken)
{
    QString candidate = base + extension;
    for (int counter = 1; taken(candidate); ++counter) {
        base += QString::number(counter);
        candidate = base + extension;
    }
    return candidate;
}

// A command file of the buttons in the work folder ("start.edf"), under a
// name of its own while an earlier one is still there: a command that was
// kept because it did not go out is never overwritten.
QString commandFileName(const QString& folder)
{
    return freeName(folder + QStringLiteral("start"), QStringLiteral(".edf"), FileHandling::fncFileExists);
}

// Writes the command file and hands it to the main application. When the
// application did not receive it (the file could not be written, or no
// application took it), the user is told what to do; a written file stays in
// the work folder. True when received.
bool sendCommand(const office::CommandFile& command, const QString& path)
{
    bool written = false;
    resumeNext([&] {
        command.writeTo(path);
        written = true;
    });
    long result = office::kHandlerNotStarted;
    if (written) {
        try {
            result = office::fncHandOverCommandFile(path);
        } catch (const office::CommandFileError&) {
            result = office::kCommandHandedOver;  // received; only the removal of the file failed
        }
    }
    if (result == office::kCommandHandedOver)
        return true;
    tellNotReceived();
    return false;
}

// The work folder, or nothing when it cannot be had: the failure has been
// shown then, and nothing may be saved outside the work folder.
std::optional<QString> workFolder()
{
    QString folder;
    resumeNext([&] { FileHandling::fncGetWorkFolder(folder); });
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

}  // namespace

void clsConnect::AttachHost(std::shared_ptr<om::Application> host)
{
    m_application = std::move(host);
}

void clsConnect::DetachHost()
{
    m_application.reset();
}

void clsConnect::setButton(std::shared_ptr<om::CommandBarButton>& member, om::Subscription& events, ClickMember handler,
                           std::shared_ptr<om::CommandBarButton> button)
{
    events.reset();
    member = std::move(button);
    if (member)
        events = member->onClick([this, handler](om::CommandBarButton& ctrl, bool& cancel) { (this->*handler)(ctrl, cancel); });
}

void clsConnect::setInspectors(std::shared_ptr<om::Inspectors> inspectors)
{
    m_inspectorsEvents.reset();
    m_inspectors = std::move(inspectors);
    if (m_inspectors)
        m_inspectorsEvents = m_inspectors->onNewInspector(
            [this](std::shared_ptr<om::Inspector> inspector) { glbInspectors_NewInspector(std::move(inspector)); });
}

void clsConnect::setGlbButton2(std::shared_ptr<om::CommandBarButton> button)
{
    setButton(m_button2, m_button2Events, &clsConnect::glbButton2_Click, std::move(button));
}

void clsConnect::AddMainButton()
{
    resumeNext([&] { setInspectors(need(m_application).Inspectors()); });

    std::shared_ptr<om::CommandBars> bars;
    resumeNext([&] { bars = need(m_application).CommandBars(); });
    if (!bars)
        resumeNext([&] { bars = need(need(m_application).ActiveExplorer()).CommandBars(); });

    std::shared_ptr<om::CommandBar> bar;
    resumeNext([&] { bar = need(bars).Item(QStringLiteral("Standard")); });
    if (!bar)
        resumeNext([&] { bar = need(bars).Item(QStringLiteral("Database")); });

    const auto setMain = [this](std::shared_ptr<om::CommandBarButton> button) {
        setButton(m_button, m_buttonEvents, &clsConnect::glbButton_Click, std::move(button));
    };
    resumeNext([&] { setMain(need(need(bar).Controls()).Item(kMainCaption)); });
    if (m_button)
        return;
    resumeNext([&] { setMain(need(need(bar).Controls()).Add(om::kControlButton)); });
    resumeNext([&] { need(m_button).setCaption(kMainCaption); });
    resumeNext([&] { need(m_button).setStyle(om::kButtonCaption); });
    resumeNext([&] { need(m_button).setTag(kMainTag); });
    resumeNext([&] { need(m_button).setOnAction(kOnAction); });
    resumeNext([&] { need(m_button).setVisible(true); });
}

void clsConnect::RemoveButtons(const QVariant&)
{
    resumeNext([&] { need(m_button).setVisible(false); });
    resumeNext([&] { need(m_button).Delete(); });
    setButton(m_button, m_buttonEvents, nullptr, nullptr);
    resumeNext([&] { need(m_button2).setVisible(false); });
    resumeNext([&] { need(m_button2).Delete(); });
    setButton(m_button2, m_button2Events, nullptr, nullptr);
}

void clsConnect::glbInspectors_NewInspector(std::shared_ptr<om::Inspector> Inspector)
{
    m_inspector = std::move(Inspector);
    if (m_commandBar)
        resumeNext([&] { m_commandBar->setVisible(false); });

    std::optional<int> itemClass;
    resumeNext([&] { itemClass = need(need(m_inspector).CurrentItem()).Class(); });
    if (itemClass == om::kMailItem) {
        resumeNext([&] { need(need(m_inspector).CommandBars()).Item(kBarName)->Delete(); });
    } else if (itemClass == om::kContactItem) {
        resumeNext([&] { m_contactItem = need(m_inspector).CurrentItem(); });
        resumeNext([&] { AddInspectorBar(need(m_inspector).CommandBars()); });
    }
}

void clsConnect::AddInspectorBar(std::shared_ptr<om::CommandBars> bars)
{
    if (!bars)
        resumeNext([&] { bars = need(need(m_application).ActiveExplorer()).CommandBars(); });

    // The bar of this window, never the one of the window before.
    m_commandBar.reset();
    resumeNext([&] { m_commandBar = need(bars).Item(kBarName); });
    if (!m_commandBar)
        resumeNext([&] { m_commandBar = need(bars).Add(kBarName, om::kBarTop); });
    resumeNext([&] { need(m_commandBar).setEnabled(true); });
    resumeNext([&] { need(m_commandBar).setVisible(true); });

    // Empties the bar; a control that will not go ends the clearing rather
    // than trying it forever.
    resumeNext([&] {
        const std::shared_ptr<om::CommandBarControls> controls = need(m_commandBar).Controls();
        while (need(controls).Count() > 0)
            need(controls->Item(1)).Delete();
    });

    const auto setOpen = [this](std::shared_ptr<om::CommandBarButton> button) {
        setButton(m_openButton, m_openButtonEvents, &clsConnect::glbOpenButton_Click, std::move(button));
    };
    setOpen(nullptr);
    resumeNext([&] { setOpen(need(need(m_commandBar).Controls()).Add(om::kControlButton)); });
    resumeNext([&] { need(m_openButton).setCaption(kOpenCaption); });
    resumeNext([&] { need(m_openButton).setStyle(om::kButtonCaption); });
    resumeNext([&] { need(m_openButton).setTag(kOpenTag); });
    resumeNext([&] { need(m_openButton).setOnAction(kOnAction); });
    resumeNext([&] { need(m_openButton).setVisible(true); });
    resumeNext([&] { need(m_openButton).setEnabled(true); });
    resumeNext([&] { need(m_openButton).setTooltipText(kOpenTooltip); });
}

void clsConnect::glbOpenButton_Click(om::CommandBarButton&, bool&)
{
    // Traps nothing: a failure ends the handler and reaches the host.
    clsVelodrixComm comm;
    const om::Item& contact = need(m_contactItem);
    QStringList values{contact.FullName()};
    if (!contact.HomeAddress().isEmpty()) {
        values << contact.HomeAddressStreet() << contact.HomeAddressPostalCode() << contact.HomeAddressCity();
    } else if (!contact.BusinessAddress().isEmpty()) {
        values << contact.BusinessAddressStreet() << contact.BusinessAddressPostalCode()
               << contact.BusinessAddressCity();
    }
    // A street of two lines is one value; the dossier's key is taken as it is.
    for (QString& value : values)
        value = controlCharactersAsBlanks(value);
    if (comm.fncOpenOrCreateDossier(contact.EntryID(), kContactsType, values.join(u'\t'), {}, {}, {}, {}) !=
        office::kCommandHandedOver)
        tellNotReceived();
}

void clsConnect::glbButton_Click(om::CommandBarButton&, bool&)
{
    QString hostName;
    resumeNext([&] { hostName = need(m_application).Name().toLower(); });
    if (hostName == QStringLiteral("microsoft word"))
        storeWordDocument();
    else if (hostName == QStringLiteral("outlook"))
        storeOutlookItems();
}

void clsConnect::storeWordDocument()
{
    std::optional<int> count;
    resumeNext([&] { count = need(need(m_application).documents()).Count(); });
    if (count && *count <= 0) {
        ui::current().msgBox(QStringLiteral("Maak eerst een document aan dat u wilt opslaan!"), ui::style::kOkOnly);
        return;
    }
    if (ui::current().msgBox(QStringLiteral("Dit document wordt opgeslagen in een dossier en afgesloten. Wilt u dit?"),
                             ui::style::kYesNo | ui::style::kQuestion, QStringLiteral("Document opslaan in dossier?"))
        != ui::answer::kYes)
        return;

    const std::optional<QString> folder = workFolder();
    if (!folder)
        return;
    QString baseName = *folder;
    resumeNext([&] { baseName = *folder + fileNameInWorkFolder(need(need(m_application).activedocument()).Name()); });
    if (baseName.right(4).toLower() == QStringLiteral(".doc"))
        baseName.chop(4);

    // The document's name is free, and so is the name of its command file (one
    // kept from before is not overwritten).
    const QString candidate = freeName(baseName, QStringLiteral(".doc"), [](const QString& name) {
        return FileHandling::fncFileExists(name) || FileHandling::fncFileExists(name + QStringLiteral(".edf"));
    });

    resumeNext([&] { need(need(m_application).activedocument()).SaveAs(candidate); });
    const QString commandFile = candidate + QStringLiteral(".edf");
    office::CommandFile command(QStringLiteral("StoreDocument"));
    resumeNext([&] { command.add(QStringLiteral("Document1"), candidate); });
    // Handed over before the document closes: when the main application did
    // not receive it, the document stays open as the user had it.
    if (!sendCommand(command, commandFile))
        return;
    resumeNext([&] { need(need(m_application).activedocument()).Close(); });
    ui::current().msgBox(QStringLiteral("Vergeet niet om het juiste dossier te selecteren om het document op te slaan!"),
                         ui::style::kOkOnly | ui::style::kExclamation);
    resumeNext([&] {
        if (need(need(m_application).documents()).Count() == 0)
            need(m_application).setVisible(false);
    });
}

std::vector<std::shared_ptr<om::Item>> clsConnect::selectedItems()
{
    std::vector<std::shared_ptr<om::Item>> selection;
    resumeNext([&] { selection = need(need(m_application).ActiveExplorer()).Selection(); });
    return selection;
}

void clsConnect::storeOutlookItems()
{
    const std::optional<QString> folder = workFolder();
    if (!folder)
        return;
    const QString commandFile = commandFileName(*folder);
    office::CommandFile command(QStringLiteral("StoreDocument"));

    // Items of the same subject get names of their own, as documents do.
    QSet<QString> named;
    const auto taken = [&](const QString& name) { return named.contains(name) || FileHandling::fncFileExists(name); };
    int n = 0;
    for (const auto& item : selectedItems()) {
        ++n;
        QString subject;
        resumeNext([&] { subject = need(item).Subject(); });
        subject = subject.isEmpty() ? QStringLiteral("Leeg onderwerp ") + QString::number(n) : subjectFileName(subject);
        const QString path = freeName(*folder + subject, QStringLiteral(".msg"), taken);
        named.insert(path);
        resumeNext([&] { need(item).SaveAs(path); });
        resumeNext([&] { command.add(QStringLiteral("Document%1").arg(n), path); });
    }

    sendCommand(command, commandFile);
}

void clsConnect::glbButton2_Click(om::CommandBarButton&, bool&)
{
    const std::optional<QString> folder = workFolder();
    if (!folder)
        return;
    const QString commandFile = commandFileName(*folder);
    office::CommandFile command(QStringLiteral("OpenOrCreateDossier"));

    for (const auto& item : selectedItems()) {
        bool isContact = false;
        resumeNext([&] { isContact = need(item).TypeName().toLower() == QStringLiteral("contactitem"); });
        if (!isContact)
            continue;
        command.add(QStringLiteral("Type"), QStringLiteral("Relatie"));
        // A value that cannot be read, or a key that holds a line break (it
        // would add lines to the command), leaves its line out; a name of two
        // lines is one name.
        resumeNext([&] { command.add(QStringLiteral("Key"), need(item).EntryID()); });
        resumeNext([&] { command.add(QStringLiteral("Naam"), controlCharactersAsBlanks(need(item).ContactName())); });
    }

    sendCommand(command, commandFile);
}

/*
 * A rich-text editor dialog for report text: a toolbar above a paragraph ruler and a QTextEdit.
 * Edits flow from toolbar clicks and ruler drags through MergeFormat and the Apply methods into
 * the edit's cursor. The edit's cursor, selection and format signals flow back through
 * SelectionChange, which sets the style, font, alignment and bullet controls and the ruler to
 * match the text; while it runs, updating_ is true so those controls' handlers change nothing.
 * SetText clones a document into the edit and Text copies it out. InstallRichEditor puts a
 * function in the run context that runs the dialog modally and returns the edited copy only on OK.
 * Files open from RTF and save as RTF or as Windows-1251 plain text.
 */
#include "report/ui/RichForm.h"

#include <cmath>

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>

#include "platform/qt/KeyValueStore.h"
#include "report/file/AtomicFile.h"
#include "report/file/FileToRead.h"
#include "report/file/Cp1251Text.h"
#include "report/file/RtfReader.h"
#include "report/file/RtfWriter.h"
#include "report/objects/RichView.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/ModalResult.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"
#include "report/ui/ContextHelp.h"
#include "report/ui/FlatComboBox.h"
#include "report/ui/FontComboBox.h"
#include "report/ui/FunctionDialogs.h"
#include "report/ui/PreviewGlyphs.h"
#include "report/ui/RichFormGlyphs.h"
#include "report/ui/RichRuler.h"
#include "report/ui/SpeedButton.h"

namespace {

constexpr int kButtonSize = 24;
// The alignment buttons share group 1; the toggle buttons take the indices after it, so no toggle
// ever joins the alignment group.
constexpr int kAlignGroup = 1;
constexpr int kFontSizes[] = {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The edit with its editing rectangle 6 pixels in from the left and the right.
class TRichEdit : public QTextEdit {
public:
    // Leaves 6 pixels of blank viewport at the left and right edges so the text does not touch the
    // frame.
    explicit TRichEdit(QWidget* parent) : QTextEdit(parent) { setViewportMargins(6, 0, 6, 0); }
};

// The paragraph format keeps indents in pixels at 96 an inch; the ruler, in whole points.
int Points(qreal pixels)
{
    // Rounds three quarters of the pixel value to the nearest point, halves away from zero: 20 px
    // gives 15 pt, and 10 px gives 7.5, which rounds to 8 pt.
    return int(std::lround(pixels * 3 / 4));
}

qreal Pixels(int points)
{
    // Inverse of Points without rounding: 15 pt gives 20.0 px.
    return points * 4.0 / 3;
}

TParaIndents IndentsOf(const QTextBlockFormat& format)
{
    // A hanging paragraph keeps its first line at leftMargin + textIndent and the rest at
    // leftMargin; the ruler gets those two positions and the right margin, all converted to
    // points.
    return {Points(format.leftMargin() + format.textIndent()), Points(-format.textIndent()),
            Points(format.rightMargin())};
}

QString Filter(const TrpRunContext& context, int descriptionId, const char* mask)
{
    // The filter text is the resource description followed by the mask in parentheses; SaveFileAs
    // compares the chosen filter with these exact strings, so both must be built the same way.
    return LoadFrResString(context, descriptionId) + QStringLiteral(" (%1)").arg(QLatin1String(mask));
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

}  // namespace

TrpRichForm::TrpRichForm(const TrpRunContext& context, QWidget* parent, KeyValueStore* store)
    : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("rpRichForm"));
    setWindowTitle(LoadFrResString(context_, 53560));
    RichEdit1 = new TRichEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(true);
    Ruler = new TrpRichRuler(this);
    // A drag on the ruler rewrites the indents of the paragraphs under the edit's cursor.
    Ruler->OnIndentsChanged = [this](const TParaIndents& indents) { ApplyIndents(indents); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MakeToolBar(store));
    layout->addWidget(Ruler);
    // Stretch factor 1 gives all extra height to the edit; the toolbar and ruler keep their own
    // heights.
    layout->addWidget(RichEdit1, 1);
    resize(560, 360);

    // All three signals resync the toolbar and ruler, since any one of them can change what the
    // cursor's text looks like.
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
    connect(RichEdit1, &QTextEdit::selectionChanged, this, [this] { SelectionChange(); });
    connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChange(); });
    // Runs last because SetText calls SelectionChange, which reads every toolbar control and the
    // ruler; all of them must exist by then.
    SetText(*NewRichText());
}

QImage TrpRichForm::LocaleGlyph(const char* name, const QImage& drawn) const
{
    // A bitmap the locale supplies under this name replaces the drawn glyph; a null image from the
    // locale keeps the drawn one.
    const QImage glyph = context_.Locale.LoadBitmap(QString::fromLatin1(name));
    return glyph.isNull() ? drawn : glyph;
}

TrpTBButton* TrpRichForm::Button(QWidget* bar, const char* name, int hintId, const QImage& glyph)
{
    auto* button = new TrpTBButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->SetGlyph(glyph);
    button->setToolTip(LoadFrResString(context_, hintId));
    button->setProperty("Tag", hintId);   // its context help is its hint
    return button;
}

QWidget* TrpRichForm::MakeToolBar(KeyValueStore* store)
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    const auto separator = [bar] { new TrpTBSeparator(bar); };

    OpenB = Button(bar, "OpenB", 53561, PreviewGlyph(TPreviewGlyph::Open));
    SaveB = Button(bar, "SaveB", 53562, PreviewGlyph(TPreviewGlyph::Save));
    UndoB = Button(bar, "UndoB", 53563, RichFormGlyph(TRichGlyph::Undo));
    separator();
    FontB = Button(bar, "FontB", 53571, RichFormGlyph(TRichGlyph::Font));
    FontNameCB = new TrpFontComboBox(bar, store);
    FontNameCB->setObjectName(QStringLiteral("FontNameCB"));
    FontNameCB->setToolTip(LoadFrResString(context_, 53576));
    FontNameCB->setProperty("Tag", 53576);
    row->addWidget(FontNameCB);
    FontSizeCB = new TrpComboBox(bar);
    FontSizeCB->setObjectName(QStringLiteral("FontSizeCB"));
    FontSizeCB->setToolTip(LoadFrResString(context_, 53577));
    FontSizeCB->setProperty("Tag", 53577);
    FontSizeCB->setFixedWidth(50);
    for (const int size : kFontSizes)
        FontSizeCB->addItem(QString::number(size));
    row->addWidget(FontSizeCB);
    separator();
    BoldB = Button(bar, "BoldB", 53564, LocaleGlyph("RP_BOLD", RichFormGlyph(TRichGlyph::Bold)));
    ItalicB = Button(bar, "ItalicB", 53565, LocaleGlyph("RP_ITALIC", RichFormGlyph(TRichGlyph::Italic)));
    UnderlineB = Button(bar, "UnderlineB", 53569, LocaleGlyph("RP_UNDRLINE", RichFormGlyph(TRichGlyph::Underline)));
    separator();
    LeftAlignB = Button(bar, "LeftAlignB", 53566, RichFormGlyph(TRichGlyph::AlignLeft));
    CenterAlignB = Button(bar, "CenterAlignB", 53567, RichFormGlyph(TRichGlyph::AlignCenter));
    RightAlignB = Button(bar, "RightAlignB", 53568, RichFormGlyph(TRichGlyph::AlignRight));
    BulletsB = Button(bar, "BulletsB", 53570, RichFormGlyph(TRichGlyph::Bullets));
    separator();
    ExpressionB = Button(bar, "ExpressionB", 53575, RichFormGlyph(TRichGlyph::Expression));
    HelpB = Button(bar, "HelpB", 53032, PreviewGlyph(TPreviewGlyph::Help));
    separator();
    CancelB = Button(bar, "CancelB", 53572, PreviewGlyph(TPreviewGlyph::Exit));
    OkB = Button(bar, "OkB", 53573, RichFormGlyph(TRichGlyph::Ok));
    row->addStretch();

    // Each style button and the bullets keep their own state; the alignment buttons are one
    // group.
    int group = kAlignGroup;
    // Bold, Italic, Underline and Bullets get groups 2, 3, 4 and 5, one each, and AllowAllUp lets
    // a second click raise a pressed button.
    for (TrpTBButton* toggle : {BoldB, ItalicB, UnderlineB, BulletsB}) {
        toggle->SetGroupIndex(++group);
        toggle->SetAllowAllUp(true);
    }
    for (TrpTBButton* style : {BoldB, ItalicB, UnderlineB})
        style->OnClick = [this](QObject*) { ApplyStyle(); };
    BulletsB->OnClick = [this](QObject*) { ApplyBullets(); };
    const std::pair<TrpTBButton*, Qt::Alignment> alignments[] = {
        {LeftAlignB, Qt::AlignLeft}, {CenterAlignB, Qt::AlignHCenter}, {RightAlignB, Qt::AlignRight}};
    for (const auto& [button, alignment] : alignments) {
        button->SetGroupIndex(kAlignGroup);
        button->OnClick = [this, alignment = alignment](QObject*) { ApplyAlignment(alignment); };
    }
    // The starting state only; SelectionChange presses whichever alignment button matches the
    // text.
    LeftAlignB->SetDown(true);

    OpenB->OnClick = [this](QObject*) { OpenFile(); };
    SaveB->OnClick = [this](QObject*) { SaveFileAs(); };
    UndoB->OnClick = [this](QObject*) { RichEdit1->undo(); };
    FontB->OnClick = [this](QObject*) {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, RichEdit1->currentFont(), this);
        if (ok)
            ApplyFont(font);
    };
    // Ignored while SelectionChange is setting the controls, so showing the cursor's family never
    // writes it back into the text.
    FontNameCB->OnClick = [this](QObject*) {
        if (updating_)
            return;
        QTextCharFormat format;
        format.setFontFamilies(QStringList{FontNameCB->currentText()});
        MergeFormat(format);
    };
    // Acts on a size the user activated; text that is not a number, such as "abc", or a size of 0
    // or less, is ignored.
    connect(FontSizeCB, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (updating_ || !ok || size <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        MergeFormat(format);
    });
    ExpressionB->OnClick = [this](QObject*) { InsertExpression(); };
    help_ = new TrpContextHelp(*this, *HelpB);
    HelpB->OnClick = [this](QObject*) { help_->Start(); };
    // The buttons close with mrCancel or mrOk, and the installed editor function returns the text
    // only when exec() gives mrOk.
    CancelB->OnClick = [this](QObject*) { done(mrCancel); };
    OkB->OnClick = [this](QObject*) { done(mrOk); };
    return bar;
}

void TrpRichForm::SetText(const QTextDocument& text)
{
    // The edit works on a clone owned by RichEdit1, so the caller's document stays unchanged until
    // it takes Text() back after OK.
    QTextDocument* copy = text.clone(RichEdit1);
    copy->setUndoRedoEnabled(true);
    RichEdit1->setDocument(copy);
    // The cursor starts at the top, and the controls are then set from the text there.
    RichEdit1->moveCursor(QTextCursor::Start);
    SelectionChange();
}

std::unique_ptr<QTextDocument> TrpRichForm::Text() const
{
    std::unique_ptr<QTextDocument> text;
    CopyRich(text, *RichEdit1->document());
    return text;
}

void TrpRichForm::MergeFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = RichEdit1->textCursor();
    // With no selection the format goes to the word under the cursor, and mergeCurrentCharFormat
    // makes it apply to text typed next as well.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
    RichEdit1->mergeCurrentCharFormat(format);
}

void TrpRichForm::ApplyStyle()
{
    if (updating_)
        return;
    // The three buttons make one style, as the editor applies it.
    QTextCharFormat format;
    // All three flags are written together: with Italic shown up, clicking Bold over a partly
    // italic selection also makes that selection upright.
    format.setFontWeight(BoldB->Down() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ItalicB->Down());
    format.setFontUnderline(UnderlineB->Down());
    MergeFormat(format);
}

void TrpRichForm::ApplyAlignment(Qt::Alignment alignment)
{
    if (updating_)
        return;
    // QTextEdit applies the alignment to each paragraph the cursor or selection touches.
    RichEdit1->setAlignment(alignment);
}

void TrpRichForm::ApplyBullets()
{
    if (updating_)
        return;
    QTextCursor cursor = RichEdit1->textCursor();
    // The edit block makes adding or removing bullets a single undo step.
    cursor.beginEditBlock();
    // Pressed: the selected paragraphs become one disc list. Released: each paragraph from the
    // selection's first to its last block leaves its list and its list indent is reset to 0.
    if (BulletsB->Down()) {
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        cursor.createList(bullets);
    } else {
        const QTextDocument& text = *RichEdit1->document();
        const QTextBlock last = text.findBlock(cursor.selectionEnd());
        for (QTextBlock block = text.findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
            if (QTextList* list = block.textList()) {
                list->remove(block);
                QTextBlockFormat plain = block.blockFormat();
                plain.setIndent(0);
                QTextCursor(block).setBlockFormat(plain);
            }
            if (block == last)
                break;
        }
    }
    cursor.endEditBlock();
}

void TrpRichForm::InsertExpression()
{
    const QString prompt = LoadFrResString(context_, 53575);
    // The run context's own input box is used when one is set; an empty answer, or a cancelled
    // box, inserts nothing.
    const QString expression = context_.InputBox ? context_.InputBox(prompt, QString()) : ShowInputBox(this, prompt, QString());
    if (expression.isEmpty())
        return;
    // The expression goes into the text in square brackets: "Total" becomes "[Total]".
    RichEdit1->textCursor().insertText(QLatin1Char('[') + expression + QLatin1Char(']'));
    RichEdit1->setFocus();
}

void TrpRichForm::ApplyIndents(const TParaIndents& indents)
{
    QTextBlockFormat format;
    format.setLeftMargin(Pixels(indents.First + indents.Left));
    format.setTextIndent(-Pixels(indents.Left));
    format.setRightMargin(Pixels(indents.Right));
    RichEdit1->textCursor().mergeBlockFormat(format);
}

void TrpRichForm::ApplyFont(const QFont& font)
{
    QTextCursor cursor = RichEdit1->textCursor();
    // With no selection the font becomes the document's default, used wherever text has no font of
    // its own, and the font for text typed next; with a selection only the selection changes.
    if (!cursor.hasSelection()) {
        RichEdit1->document()->setDefaultFont(font);
        RichEdit1->setCurrentFont(font);
    } else {
        QTextCharFormat format;
        format.setFont(font);
        cursor.mergeCharFormat(format);
    }
    SelectionChange();
}

void TrpRichForm::SelectionChange()
{
    // Each apply handler returns while this flag is set, so setting the controls here edits
    // nothing.
    updating_ = true;
    const QTextCharFormat format = RichEdit1->currentCharFormat();
    // Properties the character format leaves unset come from the document's default font, so the
    // controls show what is actually drawn.
    const QFont font = format.font().resolve(RichEdit1->document()->defaultFont());
    BoldB->SetDown(font.bold());
    ItalicB->SetDown(font.italic());
    UnderlineB->SetDown(font.underline());
    FontNameCB->setCurrentText(font.family());
    FontSizeCB->setCurrentText(QString::number(font.pointSizeF()));
    // Center is tested first, then Right; any other alignment, Justify among them, presses
    // LeftAlignB.
    const Qt::Alignment alignment = RichEdit1->alignment() & Qt::AlignHorizontal_Mask;
    TrpTBButton* aligned = alignment & Qt::AlignHCenter ? CenterAlignB
                           : alignment & Qt::AlignRight ? RightAlignB
                                                        : LeftAlignB;
    aligned->SetDown(true);
    BulletsB->SetDown(RichEdit1->textCursor().currentList() != nullptr);
    Ruler->SetIndents(IndentsOf(RichEdit1->textCursor().blockFormat()));
    updating_ = false;
}

void TrpRichForm::LoadFile(const QString& fileName)
{
    try {
        QFile file;
        // Each failure throws a read error that the handler below shows as a warning; the text in
        // the edit stays as it was.
        if (QString why; !OpenFileToRead(file, fileName, why))
            throw EReadError(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(fileName, why));
        // The size is checked before readAll, so a file over kMaxRtfSize is never read into
        // memory.
        if (file.size() > kMaxRtfSize)
            throw EReadError(QStringLiteral("Файл \"%1\" слишком велик: %2 байт, допустимо не более %3")
                                 .arg(fileName)
                                 .arg(file.size())
                                 .arg(kMaxRtfSize));
        SetText(*ReadRichText(file.readAll()));
    } catch (const Exception& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void TrpRichForm::SaveFile(const QString& fileName, bool asText)
{
    const QTextDocument& text = *RichEdit1->document();
    // Plain text gets Windows line ends and the Windows-1251 encoding; otherwise the document is
    // written as RTF.
    const QByteArray octets =
        asText ? ToCp1251(text.toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))) : WriteRtf(text);
    try {
        WriteFileAtomically(fileName, [&octets](QIODevice& file) {
            // A short write throws, and the handler below shows it as a warning.
            if (file.write(octets) != octets.size())
                throw EWriteError(file.errorString());
        });
    } catch (const Exception& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}

void TrpRichForm::OpenFile()
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, QString(), ProgramFolder(), Filter(context_, 55218, "*.rtf"));
    if (!fileName.isEmpty())
        LoadFile(fileName);
}

void TrpRichForm::SaveFileAs()
{
    const QString rtf = Filter(context_, 55218, "*.rtf");
    const QString txt = Filter(context_, 55212, "*.txt");
    QString chosen;
    const QString fileName =
        QFileDialog::getSaveFileName(this, QString(), ProgramFolder(), rtf + QStringLiteral(";;") + txt, &chosen);
    if (!fileName.isEmpty())
        SaveFile(fileName, chosen == txt);
}

void InstallRichEditor(TrpRunContext& context, QWidget* parent, std::shared_ptr<KeyValueStore> store)
{
    // The QPointer becomes null if the parent is destroyed, so a later editor opens without a
    // parent rather than with a dead one.
    const QPointer<QWidget> window(parent);
    // The context is captured by reference and must outlive this function; the captured shared
    // pointer keeps the store alive for as long as the function is kept.
    context.RichEditor = [&context, window, store](const QTextDocument& text) -> std::unique_ptr<QTextDocument> {
        TrpRichForm form(context, window, store.get());
        form.SetText(text);
        // Any result but OK returns nullptr, and the caller keeps its own text.
        if (form.exec() != mrOk)
            return nullptr;
        return form.Text();
    };
}

// Exporting a scheme: every format over the built-in scheme, King Scale and a
// hostile scheme, read back by a parser of that format; the image against the
// window's own diagram and against a real SVG renderer; Ctrl+E in the window;
// and the command line, run with no display.
#include <sys/stat.h>

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>

#include "WindowFixture.h"
#include "scheme/ColorValue.h"
#include "scheme/Export.h"
#include "scheme/HintText.h"
#include "scheme/SchemeFile.h"
#include "widgets/DiagramPainter.h"
#include "widgets/Dialogs.h"
#include "widgets/ExportFile.h"
#include "widgets/Text.h"

namespace {

const QString kHostileName = QStringLiteral("<b>&\"' */ ]]> --");

scheme::ElementList Scheme(const QString& which) {
  scheme::ElementList elements = scheme::DefaultElements();
  if (which == QLatin1String("King Scale")) {
    scheme::LoadScheme(VELORIN_SCHEMES "/King Scale.ini", elements);
  } else if (which == QLatin1String("hostile")) {
    scheme::LoadScheme(VELORIN_FIXTURES "/hostile-export.ini", elements);
  }
  return elements;
}

QString NameOf(const QString& which) {
  if (which == QLatin1String("hostile")) return kHostileName;
  if (which == QLatin1String("King Scale")) return which;
  return QStringLiteral("Velorin");
}

void AddSchemeRows() {
  QTest::addColumn<QString>("which");
  QTest::newRow("built-in") << QStringLiteral("built-in");
  QTest::newRow("King Scale") << QStringLiteral("King Scale");
  QTest::newRow("hostile") << QStringLiteral("hostile");
}

QString Hex(const scheme::Rgb& rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue).name(QColor::HexRgb).toUpper();
}
QString PaintedHexOf(scheme::ColorValue v) { return Hex(scheme::PaintedRgb(v)); }

// Characters markup cannot carry come out as U+FFFD; the code page's undefined
// bytes too (Qt's decoder gives them as C1 controls).
QString Sanitised(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != '\t' && u != '\n') || (u >= 0x80 && u < 0xA0)) c = QChar(0xFFFD);
  }
  return text;
}
QString ShortText(const scheme::TreeElement& e) {
  return Sanitised(widgets::ToQString(scheme::ShortPart(e.hint)));
}
QString LongText(const scheme::TreeElement& e) {
  return Sanitised(widgets::ToQString(scheme::LongPart(e.hint)));
}

// --- An SVG drawing or an XHTML page, read by an XML parser -----------------

struct Figure {
  QString id;
  QString title;
  QString shape;
  QString fill;
};
struct Markup {
  QString error;
  QString title;
  QStringList elements;  // every element name, in document order
  QList<Figure> figures;
  QList<QStringList> rows;  // the table's body rows: cell texts
  QStringList swatches;     // the rows' first cell style
};

Markup ParseMarkup(const QByteArray& bytes) {
  Markup m;
  QXmlStreamReader xml(bytes);
  QStringList open;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      open.removeLast();
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QString name = xml.name().toString();
    m.elements << name;
    const QString parent = open.isEmpty() ? QString() : open.last();
    const auto attr = [&](const char* a) {
      return xml.attributes().value(QLatin1String(a)).toString();
    };
    if (name == QLatin1String("g")) {
      m.figures.append({attr("id"), {}, {}, {}});
    } else if (name == QLatin1String("title") && parent == QLatin1String("g")) {
      m.figures.last().title = xml.readElementText();
      continue;  // readElementText consumed the end element
    } else if (name == QLatin1String("title")) {
      m.title = xml.readElementText();
      continue;
    } else if ((name == QLatin1String("rect") || name == QLatin1String("ellipse")) &&
               parent == QLatin1String("g")) {
      m.figures.last().shape = name;
      m.figures.last().fill = attr("fill");
    } else if (name == QLatin1String("tr") && open.contains(QLatin1String("tbody"))) {
      m.rows.append(QStringList());
    } else if (name == QLatin1String("td")) {
      if (m.rows.last().isEmpty()) m.swatches << attr("style");
      m.rows.last() << xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
      continue;
    }
    open << name;
  }
  if (xml.hasError()) {
    m.error = xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber());
  }
  return m;
}

// --- A style sheet, by a small CSS tokenizer ---------------------------------

struct CssToken {
  enum Kind { Text, Comment, Open, Close, End } kind;
  QString text;
};

// Comments, braces, semicolons and the text between them (trimmed). An
// unterminated comment or string, or an unbalanced brace, is an error.
std::optional<QList<CssToken>> TokenizeCss(const QString& css) {
  QList<CssToken> tokens;
  QString text;
  int depth = 0;
  const auto flush = [&] {
    if (!text.trimmed().isEmpty()) tokens.append({CssToken::Text, text.trimmed()});
    text.clear();
  };
  for (qsizetype i = 0; i < css.size(); ++i) {
    const QChar c = css[i];
    if (c == QLatin1Char('/') && i + 1 < css.size() && css[i + 1] == QLatin1Char('*')) {
      flush();
      const qsizetype end = css.indexOf(QStringLiteral("*/"), i + 2);
      if (end < 0) return std::nullopt;
      tokens.append({CssToken::Comment, css.mid(i + 2, end - i - 2)});
      i = end + 1;
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      const qsizetype end = css.indexOf(c, i + 1);
      if (end < 0) return std::nullopt;
      text += css.mid(i, end - i + 1);
      i = end;
    } else if (c == QLatin1Char('{') || c == QLatin1Char('}') || c == QLatin1Char(';')) {
      flush();
      if (c == QLatin1Char('{')) ++depth;
      if (c == QLatin1Char('}') && --depth < 0) return std::nullopt;
      tokens.append({c == QLatin1Char('{')   ? CssToken::Open
                     : c == QLatin1Char('}') ? CssToken::Close
                                             : CssToken::End,
                     c});
    } else {
      text += c;
    }
  }
  flush();
  if (depth != 0) return std::nullopt;
  return tokens;
}

// What a comment says, with white space and controls left out: the escaping
// may only add spaces and turn line breaks into " / ".
QString Bare(QString text) {
  text.remove(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f\\x7f]")));
  return text;
}

// --- Pixels ----------------------------------------------------------------

QImage Argb(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Within 1.5 pixels of a circle's or an ellipse's outline, where two
// rasterisers may round an edge pixel differently or blend it.
bool NearCurvedOutline(const scheme::ElementList& elements, int x, int y) {
  for (const scheme::TreeElement& e : elements) {
    if (e.kind == scheme::Kind::Rectangle) continue;
    const scheme::Bounds f = scheme::FigureBounds(e.kind, e.bounds);
    const double a = (f.width - 1) / 2.0;
    const double b = (f.height - 1) / 2.0;
    const double dx = (x + 0.5 - (f.left + f.width / 2.0)) / a;
    const double dy = (y + 0.5 - (f.top + f.height / 2.0)) / b;
    // The gap between the outline and a point at radius s of it is at least
    // |1 - s| times the smaller half-axis.
    if (std::abs(std::sqrt(dx * dx + dy * dy) - 1.0) * std::min(a, b) < 1.5) return true;
  }
  return false;
}

// Ctrl+E where the keyboard focus is, as a user types it.
void PressCtrlE(const Window& w) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : w.form.get(), Qt::Key_E, Qt::ControlModifier);
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  void css_data() { AddSchemeRows(); }
  void css();
  void svg_data() { AddSchemeRows(); }
  void svg();
  void html_data() { AddSchemeRows(); }
  void html();
  void gpl_data() { AddSchemeRows(); }
  void gpl();
  void pngEqualsWindowDiagram_data() { AddSchemeRows(); }
  void pngEqualsWindowDiagram();
  void pngScaleAndBackground();
  void renderedSvgEqualsPng_data() { AddSchemeRows(); }
  void renderedSvgEqualsPng();

  void filterSuffix_data();
  void filterSuffix();
  void windowExportsSchemeAsShown_data();
  void windowExportsSchemeAsShown();
  void windowExportErrors_data();
  void windowExportErrors();
  void windowExportStartsInSaveFolder();

  void commandLine_data();
  void commandLine();
  void commandLineNeedsNoDisplay();

 private:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

void ExportTest::css() {
  QFETCH(QString, which);
  const scheme::ElementList elements = Scheme(which);
  const QString css = QString::fromUtf8(scheme::ExportCss(elements, NameOf(which).toStdString()));
  const auto tokens = TokenizeCss(css);
  QVERIFY2(tokens, "the style sheet does not tokenize");
  const QList<CssToken>& t = *tokens;
  // @charset; a comment naming the scheme; :root { 32 x (property; comment) }; 32 rules.
  QCOMPARE(t.size(), 3 + 2 + 32 * 3 + 1 + 32 * 7);
  QCOMPARE(t[0].text, QStringLiteral("@charset \"UTF-8\""));
  QCOMPARE(t[2].kind, CssToken::Comment);
  QCOMPARE(Bare(t[2].text), Bare(NameOf(which)));
  QCOMPARE(t[3].text, QStringLiteral(":root"));
  QCOMPARE(t[4].kind, CssToken::Open);
  qsizetype i = 5;
  for (const scheme::TreeElement& e : elements) {
    const QString id = QString::fromStdString(e.name).toLower();
    QCOMPARE(t[i].text, QStringLiteral("--%1: %2").arg(id, PaintedHexOf(e.color)));
    QCOMPARE(t[i + 1].kind, CssToken::End);
    QCOMPARE(t[i + 2].kind, CssToken::Comment);
    // Line breaks become " / "; other controls, spaces.
    QString expected = widgets::ToQString(scheme::ShortPart(e.hint));
    expected.replace(QLatin1Char('\r'), QLatin1Char('/'));
    for (QChar& c : expected) {
      if (c.unicode() >= 0x80 && c.unicode() < 0xA0) c = QChar(0xFFFD);
    }
    QCOMPARE(Bare(t[i + 2].text), Bare(expected));
    i += 3;
  }
  QCOMPARE(t[i++].kind, CssToken::Close);
  for (const scheme::TreeElement& e : elements) {
    const QString id = QString::fromStdString(e.name).toLower();
    QCOMPARE(t[i].text, QLatin1Char('.') + id);
    QCOMPARE(t[i + 1].kind, CssToken::Open);
    QCOMPARE(t[i + 2].text, QStringLiteral("background-color: var(--%1)").arg(id));
    QCOMPARE(t[i + 4].text,
             QStringLiteral("color: %1").arg(PaintedHexOf(scheme::Inverse(e.color))));
    QCOMPARE(t[i + 6].kind, CssToken::Close);
    i += 7;
  }
}

void ExportTest::svg() {
  QFETCH(QString, which);
  const scheme::ElementList elements = Scheme(which);
  const QByteArray bytes =
      QByteArray::fromStdString(scheme::ExportSvg(elements, NameOf(which).toStdString()));
  const Markup m = ParseMarkup(bytes);
  QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
  const QStringList allowed{"svg", "title", "rect", "g", "ellipse"};
  for (const QString& name : m.elements) QVERIFY2(allowed.contains(name), qPrintable(name));
  QCOMPARE(m.title, Sanitised(NameOf(which)));
  QCOMPARE(m.figures.size(), qsizetype(scheme::kElementCount));
  for (std::size_t k = 0; k < scheme::kElementCount; ++k) {
    const scheme::TreeElement& e = elements[k];
    const Figure& f = m.figures[qsizetype(k)];
    QCOMPARE(f.id, QString::fromStdString(e.name));
    QCOMPARE(f.title, ShortText(e));
    QCOMPARE(f.shape, e.kind == scheme::Kind::Rectangle ? "rect" : "ellipse");
    QCOMPARE(f.fill, PaintedHexOf(e.color));
  }
  for (const char* raw : {"<script", "<b>", "<!--", "]]>", "<![CDATA", "*/</style"}) {
    QVERIFY2(!bytes.contains(raw), raw);
  }
}

void ExportTest::html() {
  QFETCH(QString, which);
  const scheme::ElementList elements = Scheme(which);
  const QByteArray bytes =
      QByteArray::fromStdString(scheme::ExportHtml(elements, NameOf(which).toStdString()));
  QVERIFY(bytes.startsWith("<!DOCTYPE html>\n"));
  QVERIFY(bytes.contains("<meta charset=\"utf-8\"/>"));
  const Markup m = ParseMarkup(bytes);
  QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
  const QStringList allowed{"html",  "head",  "meta", "title", "style",   "body",
                            "h1",    "svg",   "rect", "g",     "ellipse", "table",
                            "thead", "tbody", "tr",   "th",    "td"};
  for (const QString& name : m.elements) QVERIFY2(allowed.contains(name), qPrintable(name));
  QCOMPARE(m.title, Sanitised(NameOf(which)));
  QCOMPARE(m.figures.size(), qsizetype(scheme::kElementCount));
  QCOMPARE(m.rows.size(), qsizetype(scheme::kElementCount));
  for (std::size_t k = 0; k < scheme::kElementCount; ++k) {
    const scheme::TreeElement& e = elements[k];
    const QStringList& row = m.rows[qsizetype(k)];
    QCOMPARE(m.figures[qsizetype(k)].title, ShortText(e));
    QCOMPARE(m.swatches[qsizetype(k)],
             QStringLiteral("background-color: %1").arg(PaintedHexOf(e.color)));
    const QStringList expected{QString(),
                               QString::fromStdString(e.name),
                               ShortText(e),
                               LongText(e),
                               QString::fromStdString(scheme::HexForm(e.color)),
                               QString::fromStdString(scheme::DecimalForm(e.color))};
    QCOMPARE(row, expected);
  }
  for (const char* raw : {"<script", "<b>", "<!--", "]]>", "<![CDATA", "*/</style"}) {
    QVERIFY2(!bytes.contains(raw), raw);
  }
}

void ExportTest::gpl() {
  QFETCH(QString, which);
  const scheme::ElementList elements = Scheme(which);
  const QString text = QString::fromUtf8(scheme::ExportGpl(elements, NameOf(which).toStdString()));
  // GIMP's rules: the magic line, then Name: and Columns: headers, # comments,
  // then "R G B name" lines, the three numbers 0-255 separated by white space.
  QStringList lines = text.split(QLatin1Char('\n'));
  QCOMPARE(lines.takeLast(), QString());
  QCOMPARE(lines.takeFirst(), QStringLiteral("GIMP Palette"));
  QCOMPARE(lines.takeFirst(), QStringLiteral("Name: ") + Sanitised(NameOf(which)));
  QCOMPARE(lines.takeFirst(), QStringLiteral("Columns: 4"));
  const QRegularExpression entry(QStringLiteral("^\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+(.*)$"));
  qsizetype k = 0;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty()) continue;
    const auto match = entry.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QVERIFY(k < qsizetype(scheme::kElementCount));
    const scheme::Rgb rgb = scheme::PaintedRgb(elements[std::size_t(k)].color);
    QCOMPARE(match.captured(1).toInt(), int(rgb.red));
    QCOMPARE(match.captured(2).toInt(), int(rgb.green));
    QCOMPARE(match.captured(3).toInt(), int(rgb.blue));
    QCOMPARE(match.captured(4), QString::fromStdString(elements[std::size_t(k)].name));
    ++k;
  }
  QCOMPARE(k, qsizetype(scheme::kElementCount));
}

void ExportTest::pngEqualsWindowDiagram() {
  QFETCH(QString, which);
  const scheme::ElementList elements = Scheme(which);
  Window w;
  for (std::size_t k = 0; k < elements.size(); ++k) w.form->SetElementColor(k, elements[k].color);
  const QString path = Path(QStringLiteral("tree.png"));
  widgets::WriteExport(path, elements, NameOf(which), widgets::ExportOptions{1, false});
  const QImage png = Argb(QImage(path, "PNG"));
  QCOMPARE(png.size(), QSize(scheme::kDrawingWidth, scheme::kDrawingHeight));
  const QImage grab = Argb(w.Diagram()->grab().toImage());
  const QRgb workspace = w.Diagram()->palette().color(QPalette::Dark).rgb();
  const int bevelRight = w.Diagram()->width() - 2;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      const QRgb p = png.pixel(x, y);
      if (qAlpha(p) == 255) {
        QVERIFY2(grab.pixel(x, y) == p,
                 qPrintable(QStringLiteral("figure pixel %1,%2").arg(x).arg(y)));
        continue;
      }
      QCOMPARE(qAlpha(p), 0);
      if (x < 2 || y < 2 || x >= bevelRight) continue;  // the panel's bevel
      QVERIFY2(grab.pixel(x, y) == workspace,
               qPrintable(QStringLiteral("panel pixel %1,%2").arg(x).arg(y)));
    }
  }
}

void ExportTest::pngScaleAndBackground() {
  const scheme::ElementList elements = Scheme(QStringLiteral("King Scale"));
  const QImage one = Argb(widgets::DiagramImage(elements, 1, false));
  const QImage three = Argb(widgets::DiagramImage(elements, 3, true));
  QCOMPARE(three.size(), one.size() * 3);
  const scheme::Rgb ws = scheme::kWorkspaceRgb;
  QCOMPARE(three.pixel(0, 0), qRgb(ws.red, ws.green, ws.blue));
  QCOMPARE(qAlpha(one.pixel(0, 0)), 0);
  // Inside each figure, the scaled image has the figure's colour all over.
  for (const scheme::TreeElement& e : elements) {
    const scheme::Bounds f = scheme::FigureBounds(e.kind, e.bounds);
    const QPoint centre(3 * f.left + 3 * f.width / 2, 3 * f.top + 3 * f.height / 2);
    if (scheme::HitTest(elements, f.left + f.width / 2, f.top + f.height / 2) !=
        scheme::FindElement(elements, e.name)) {
      continue;  // covered by a later figure
    }
    QCOMPARE(three.pixel(centre), widgets::PaintColor(e.color).rgb());
  }
  // The outline stays one device pixel wide: a bar's left edge at 3x.
  const scheme::TreeElement& bar = elements[0];
  const int y = 3 * (bar.bounds.top + 100);
  QCOMPARE(three.pixel(3 * bar.bounds.left, y), qRgb(0, 0, 0));
  QCOMPARE(three.pixel(3 * bar.bounds.left + 1, y), widgets::PaintColor(bar.color).rgb());
}

void ExportTest::renderedSvgEqualsPng() {
  QFETCH(QString, which);
  const QString renderer = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  QVERIFY2(!renderer.isEmpty(), "rsvg-convert (librsvg2-bin) is not installed");
  const scheme::ElementList elements = Scheme(which);
  const QString svg = Path(QStringLiteral("tree.svg"));
  const QString rendered = Path(QStringLiteral("rendered.png"));
  widgets::WriteExport(svg, elements, NameOf(which), {});
  QProcess rsvg;
  rsvg.start(renderer, {QStringLiteral("-o"), rendered, svg});
  QVERIFY(rsvg.waitForFinished(60000));
  QCOMPARE(rsvg.exitCode(), 0);
  const QImage vector = Argb(QImage(rendered, "PNG"));
  const QImage raster = Argb(widgets::DiagramImage(elements, 1, true));
  QCOMPARE(vector.size(), raster.size());
  int compared = 0;
  for (int y = 0; y < raster.height(); ++y) {
    for (int x = 0; x < raster.width(); ++x) {
      if (NearCurvedOutline(elements, x, y)) continue;
      ++compared;
      QVERIFY2(vector.pixel(x, y) == raster.pixel(x, y),
               qPrintable(QStringLiteral("pixel %1,%2: %3 against %4")
                              .arg(x)
                              .arg(y)
                              .arg(vector.pixel(x, y), 8, 16)
                              .arg(raster.pixel(x, y), 8, 16)));
    }
  }
  // Bars, backgrounds and the inside of every curve: most of the drawing.
  QVERIFY2(compared > raster.width() * raster.height() * 8 / 10,
           qPrintable(QString::number(compared)));
}

void ExportTest::filterSuffix_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("expected");
  QTest::newRow("no suffix gets the filter's") << "/d/tree" << 2 << "/d/tree.svg";
  QTest::newRow("own suffix kept") << "/d/tree.png" << 2 << "/d/tree.png";
  QTest::newRow("palette") << "/d/King Scale" << 4 << "/d/King Scale.gpl";
  QTest::newRow("dot in folder") << "/d.x/tree" << 0 << "/d.x/tree.css";
}

void ExportTest::filterSuffix() {
  QFETCH(QString, name);
  QFETCH(int, filter);
  QFETCH(QString, expected);
  const QStringList filters = widgets::ExportFilters();
  QCOMPARE(filters.size(), 5);
  QCOMPARE(widgets::WithFilterSuffix(name, filters[filter]), expected);
}

void ExportTest::windowExportsSchemeAsShown_data() {
  QTest::addColumn<QString>("file");
  for (const char* file : {"tree.css", "tree.html", "tree.svg", "tree.png", "tree.gpl"}) {
    QTest::newRow(file) << QString::fromLatin1(file);
  }
}

void ExportTest::windowExportsSchemeAsShown() {
  QFETCH(QString, file);
  Window w;
  const QString scheme = Path(QStringLiteral("King Scale.ini"));
  QFile::remove(scheme);
  QVERIFY(QFile::copy(QStringLiteral(VELORIN_SCHEMES "/King Scale.ini"), scheme));
  w.Load(scheme);
  w.form->SetElementColor(w.Index("Kether"), 0x123456);  // unsaved: the window's scheme counts
  w.Press("Kether");  // a drop on itself: Modified
  w.Release(w.Diagram(), w.Centre("Kether"));
  QVERIFY(w.form->Modified());
  const QByteArray schemeBytes = ReadAll(scheme);
  const QString caption = w.form->windowTitle();

  const QString path = Path(file);
  w.dialogs.exportAnswers.push_back(path);
  PressCtrlE(w);
  QCOMPARE(w.dialogs.errors, QStringList());
  QCOMPARE(w.dialogs.exportFolders.size(), 1);
  QCOMPARE(ReadAll(path), QByteArray::fromStdString(widgets::ExportBytes(path, w.form->Elements(),
                                                                QStringLiteral("King Scale"), {})));
  QVERIFY(w.form->Modified());
  QCOMPARE(w.form->windowTitle(), caption);
  QCOMPARE(ReadAll(scheme), schemeBytes);
}

void ExportTest::windowExportErrors_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("error");
  QTest::newRow("unknown suffix")
      << "tree.txt"
      << "Unable to export to %1: the name must end in one of .css, .html, .svg, .png, .gpl.";
  QTest::newRow("missing folder") << "no such folder/tree.svg"
                                  << "Unable to write to %1.";
  QTest::newRow("read-only file") << "read-only.gpl"
                                  << "Unable to write to %1.";
}

void ExportTest::windowExportErrors() {
  QFETCH(QString, file);
  QFETCH(QString, error);
  const QString path = Path(file);
  if (file.startsWith(QLatin1String("read-only"))) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
  }
  Window w;
  w.dialogs.exportAnswers.push_back(path);
  PressCtrlE(w);
  QCOMPARE(w.dialogs.errors, QStringList{error.arg(path)});
  if (file.startsWith(QLatin1String("read-only"))) QCOMPARE(ReadAll(path), QByteArray("old"));
  QVERIFY(!w.form->Modified());

  // A cancelled dialog writes nothing and shows nothing.
  PressCtrlE(w);
  QCOMPARE(w.dialogs.exportFolders.size(), 2);
  QCOMPARE(w.dialogs.errors.size(), 1);
}

void ExportTest::windowExportStartsInSaveFolder() {
  Window w;
  w.dialogs.exportAnswers.push_back(std::nullopt);
  PressCtrlE(w);
  w.Save(Path(QStringLiteral("saved.ini")));
  w.dialogs.exportAnswers.push_back(std::nullopt);
  PressCtrlE(w);
  // As the save dialog: first the documents folder (home without one), then
  // the folder of the scheme saved.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString start = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  QCOMPARE(w.dialogs.exportFolders,
           (QStringList{start, QFileInfo(dir_.path()).absoluteFilePath()}));
}

void ExportTest::commandLine_data() {
  QTest::addColumn<QStringList>("args");  // %d: the test's folder
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("message");  // what standard error says
  QTest::addColumn<QString>("output");   // the file that must then hold the export
  const QString king = QStringLiteral(VELORIN_SCHEMES "/King Scale.ini");
  const QString malformed = QStringLiteral(VELORIN_FIXTURES "/export-malformed.ini");
  QTest::newRow("built-in scheme") << QStringList{"--export", "%d/a.svg"} << 0 << ""
                                   << "%d/a.svg";
  QTest::newRow("King Scale as page") << QStringList{"--export", "%d/k.html", king} << 0 << ""
                                      << "%d/k.html";
  QTest::newRow("scheme first, = form") << QStringList{king, "--export=%d/k.gpl"} << 0 << ""
                                        << "%d/k.gpl";
  QTest::newRow("image at scale 1")
      << QStringList{"--export", "%d/k.png", king, "--scale", "1"} << 0 << ""
      << "%d/k.png";
  QTest::newRow("image on background")
      << QStringList{"--export", "%d/k.png", king, "--scale", "3", "--background"} << 0 << ""
      << "%d/k.png";
  QTest::newRow("missing scheme") << QStringList{"--export", "%d/a.css", "%d/none.ini"} << 1
                                  << "velorin: Unable to read %d/none.ini: no such file.\n"
                                  << "";
  QTest::newRow("scheme is a folder") << QStringList{"--export", "%d/a.css", "%d"} << 1
                                      << "velorin: Unable to read %d: not a regular file.\n"
                                      << "";
  QTest::newRow("malformed scheme") << QStringList{"--export", "%d/a.css", malformed} << 1
                                    << "velorin: 'abc' is not a valid integer value\n"
                                    << "";
  QTest::newRow("unwritable output") << QStringList{"--export", "%d/none/a.css"} << 1
                                     << "velorin: Unable to write to %d/none/a.css\n"
                                     << "";
  QTest::newRow("unknown suffix") << QStringList{"--export", "%d/a.doc"} << 1
                                  << "velorin: Unable to export to %d/a.doc: the name must end in "
                                     "one of .css, .html, .svg, .png, .gpl\n"
                                  << "";
  QTest::newRow("scale out of range") << QStringList{"--export", "%d/a.png", "--scale", "0"} << 1
                                      << "velorin: --scale takes a whole number from 1 to 8\n"
                                      << "";
  QTest::newRow("no output named") << QStringList{"--export"} << 1
                                   << "velorin: Missing value after '--export'.\n" << "";
  QTest::newRow("unknown option") << QStringList{"--export", "%d/a.svg", "--bogus"} << 1
                                  << "velorin: Unknown option 'bogus'.\n" << "";
  QTest::newRow("two schemes") << QStringList{"--export", "%d/a.png", king, king} << 1
                               << "velorin: an export takes one scheme, not 2\n"
                               << "";
}

void ExportTest::commandLine() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QString, message);
  QFETCH(QString, output);
  const QTemporaryDir rowDir;  // empty, so that a failed export is seen to write nothing
  const QString d = rowDir.path();
  for (QString& a : args) a.replace(QStringLiteral("%d"), d);
  message.replace(QStringLiteral("%d"), d);
  output.replace(QStringLiteral("%d"), d);

  QProcess velorin;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    env.remove(QString::fromLatin1(name));
  }
  velorin.setProcessEnvironment(env);
  velorin.start(QStringLiteral(VELORIN_BINARY), args);
  velorin.closeWriteChannel();
  QVERIFY(velorin.waitForFinished(60000));
  QCOMPARE(velorin.exitStatus(), QProcess::NormalExit);
  QCOMPARE(QString::fromLocal8Bit(velorin.readAllStandardError()), message);
  QCOMPARE(velorin.exitCode(), status);
  if (output.isEmpty()) {
    QCOMPARE(QDir(d).entryList(QDir::Files), QStringList());
    return;
  }
  const bool withScheme = args.contains(QStringLiteral(VELORIN_SCHEMES "/King Scale.ini"));
  const scheme::ElementList elements = Scheme(withScheme ? "King Scale" : "built-in");
  const QString name = withScheme ? QStringLiteral("King Scale") : QStringLiteral("Velorin");
  widgets::ExportOptions options;
  if (const qsizetype s = args.indexOf(QStringLiteral("--scale")); s >= 0) {
    options.scale = args[s + 1].toInt();
  }
  options.background = args.contains(QStringLiteral("--background"));
  const QByteArray expected =
      QByteArray::fromStdString(widgets::ExportBytes(output, elements, name, options));
  if (output.endsWith(QLatin1String(".png"))) {
    // Compare pixels: the encoder need not give the same bytes in two processes.
    QCOMPARE(Argb(QImage(output, "PNG")), Argb(QImage::fromData(expected, "PNG")));
  } else {
    QCOMPARE(ReadAll(output), expected);
  }
}

void ExportTest::commandLineNeedsNoDisplay() {
  // A GUI application on the X platform with no X server would abort: an
  // export that succeeds so has made no window and needed no display.
  QProcess velorin;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  velorin.setProcessEnvironment(env);
  const QString path = Path(QStringLiteral("tree.png"));
  velorin.start(QStringLiteral(VELORIN_BINARY), {QStringLiteral("--export"), path});
  velorin.closeWriteChannel();
  QVERIFY(velorin.waitForFinished(60000));
  QCOMPARE(velorin.readAllStandardError(), QByteArray());
  QCOMPARE(velorin.exitCode(), 0);
  QCOMPARE(QImage(path, "PNG").size(),
           QSize(2 * scheme::kDrawingWidth, 2 * scheme::kDrawingHeight));
}

QTEST_MAIN(ExportTest)
#include "tst_Export.moc"

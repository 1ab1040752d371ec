// The SVG writer: the work area's export of the whole document as one SVG
// drawing whose pages are groups shown one at a time by a small script, with
// a navigation pane and an outline pane unless the document opens full screen.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "code_page.h"
#include "constants.h"
#include "filestuf.h"
#include "gradient.h"
#include "markup_context.h"
#include "number_format.h"
#include "ornivel_canvas.h"
#include "restore.h"
#include "svg_writer.h"
#include "text_append.h"

namespace ornivel {

namespace {

std::string Int(std::int64_t V) { return std::to_string(V); }

std::string XML(const std::string& Text) { return TOrnivelCanvas::EscapeText(Text, true); }

// Shows the page (an exported page index) and hides the one shown; with the
// navigation pane it also puts the page's number into the number box.
std::string PageChangeFunction(bool WithNumberBox) {
  std::string S =
      "function ChangePage(page){if((page>=0)&&(page<_np)&&(page!=_p)){_p=page;_doc.getElementById(\"Page\"+page)."
      "setAttribute(\"visibility\",\"visible\");_po.setAttribute(\"visibility\",\"hidden\");_po=_doc."
      "getElementById(\"Page\"+page);";
  if (WithNumberBox) S += "_doc.getElementById(\"_pn_\").firstChild.nodeValue=page+1;";
  return S + "}}\n";
}

// The pane below the page: first, previous, the page number, next, last.
std::string NavigationPane(std::int64_t W, std::int64_t H) {
  return "<g id=\"NavPane\" fill=\"white\" stroke=\"black\" transform=\"translate(0," + Int(H) +
         ")\" stroke-width=\"2\">\n"
         " <rect height=\"35\" width=\"" + Int(W) + "\" stroke=\"none\"/>\n"
         " <rect x=\"5\" y=\"5\" width=\"24\" height=\"24\" onclick=\"ChangePage(0)\"/>\n"
         " <rect x=\"34\" y=\"5\" width=\"24\" height=\"24\" onclick=\"ChangePage(_p-1)\"/>\n"
         " <rect x=\"63\" y=\"5\" width=\"24\" height=\"24\" fill=\"yellow\"/>\n"
         " <rect x=\"92\" y=\"5\" width=\"24\" height=\"24\" onclick=\"ChangePage(_p+1)\"/>\n"
         " <rect x=\"121\" y=\"5\" width=\"24\" height=\"24\" onclick=\"ChangePage(_np-1)\"/>\n"
         " <line x2=\"" + Int(W) + "\" stroke-width=\"1\"/>\n"
         " <g pointer-events=\"none\" stroke=\"none\" fill=\"black\">\n"
         "  <text id=\"_pn_\" text-anchor=\"middle\" x=\"75\" y=\"23\" font-size=\"12\">1</text>\n"
         "  <polygon points=\"19 8 19 26 9 17\"/><rect x=\"21\" y=\"8\" width=\"2\" height=\"18\"/>\n"
         "  <polygon points=\"51 8 51 26 41 17\"/>\n"
         "  <polygon points=\"99 8 99 26 109 17\"/>\n"
         "  <polygon points=\"131 8 131 26 141 17\"/><rect x=\"127\" y=\"8\" width=\"2\" height=\"18\"/>\n"
         " </g>\n"
         "</g>";
}

// How many outline entries (14.4 units apart from the first baseline at 42)
// lie wholly in a pane Height high, above the scroll buttons' row when
// there is one.
std::int64_t OutlineEntriesThatFit(std::int64_t Height, bool WithButtons) {
  const double Bottom = double(Height) - (WithButtons ? 32.0 : 0.0) - 4.0;  // below a baseline
  if (Bottom < 42) return 1;
  return std::int64_t((Bottom - 42) / 14.4) + 1;
}

}  // namespace

std::string SVGFileName(const std::string& Name) {
  const std::size_t Cut = Name.find_last_of("/\\");
  std::string Bare = Cut == std::string::npos ? Name : Name.substr(Cut + 1);
  if (Bare == "." || Bare == "..") Bare.clear();
  return Bare;
}

bool FreeBesideSVG(const std::string& SVGPath, const std::string& Name, const std::string* Bytes) {
  namespace fs = std::filesystem;
  const std::size_t Cut = SVGPath.rfind('/');
  const std::string Folder = Cut == std::string::npos ? std::string() : SVGPath.substr(0, Cut + 1);
  // The file system takes the name in UTF-8, as the export writes it.
  const std::string File = Cp1252ToUTF8(Name);
  if (File == SVGPath.substr(Folder.size())) return false;
  const std::string Path = Folder + File;
  std::error_code E;
  const fs::file_status Link = fs::symlink_status(Path, E);
  if (Link.type() == fs::file_type::not_found) return true;
  if (E || !Bytes) return false;
  const fs::file_status Status = fs::status(Path, E);
  if (E || Status.type() != fs::file_type::regular) return false;
  const std::uintmax_t Size = fs::file_size(Path, E);
  return !E && Size == Bytes->size() && ReadRegularFile(Path, Size) == *Bytes;
}

std::string TOrnivelCanvas::WriteSVGOutlines(const TOutline& Outline) const {
  const std::int64_t Height = std::int64_t(PageHeight) + 35;
  const std::string PaneHeight = Int(Height);
  // Entries that do not all fit above the pane's foot scroll within a clip,
  // by the two buttons at the foot, the mouse wheel, and the keyboard's
  // focus, which brings the focused entry into view.
  const std::int64_t Fit = OutlineEntriesThatFit(Height, false);
  const bool Scrolls = std::int64_t(Outline.size()) > Fit;
  const std::int64_t Shown = Scrolls ? OutlineEntriesThatFit(Height, true) : Fit;
  const std::int64_t Last = std::max<std::int64_t>(0, std::int64_t(Outline.size()) - Shown);
  std::string S =
      "<g id=\"Outlines\" stroke=\"none\" fill=\"black\" stroke-width=\"2\" font-family=\"sans-serif\" "
      "font-size=\"12px\"" + std::string(Scrolls ? " onwheel=\"ShowOutlines(_os+(evt.deltaY>0?3:-3))\"" : "") +
      ">\n"
      "<rect fill=\"white\" width=\"150\" height=\"" + PaneHeight + "\"/>\n"
      "<line stroke=\"black\" x1=\"5\" y1=\"24\" x2=\"145\" y2=\"24\"/>\n"
      "<text x=\"5\" y=\"18\" font-weight=\"bold\">Outlines</text>\n";
  if (Scrolls)
    S += "<script><![CDATA[\nvar _os=0;\nfunction ShowOutlines(first){first=Math.max(0,Math.min(first," + Int(Last) +
         "));if(first!=_os){_os=first;_doc.getElementById(\"_oe_\").setAttribute(\"transform\",\"translate(0,\"+(-14.4*"
         "first)+\")\");}}\nfunction OutlineFocus(i){if(i<_os)ShowOutlines(i);else if(i>=_os+" + Int(Shown) +
         ")ShowOutlines(i-" + Int(Shown - 1) + ");}\n"
         // Added from script: not every browser runs an onfocus attribute of
         // an SVG anchor, but focusin reaches the document in all of them (a
         // listener on the pane would make the pane itself take the focus).
         "document.addEventListener(\"focusin\",function(e){var t=e.target;"
         "while(t&&t.parentNode&&t.parentNode.id!=\"_oe_\")t=t.parentNode;if(t&&t.parentNode)OutlineFocus("
         "Array.prototype.indexOf.call(t.parentNode.children,t));});\n]]></script>\n"
         "<clipPath id=\"_oc_\"><rect y=\"26\" width=\"150\" height=\"" + Int(Height - 26 - 32) + "\"/></clipPath>\n"
         "<g clip-path=\"url(#_oc_)\"><g id=\"_oe_\">\n";
  for (std::size_t i = 0; i < Outline.size(); ++i) {
    const TOutlineItem& Item = Outline[i];
    // The handler's false keeps the browser from following the empty
    // address, which would load the file again at its first page.
    S += "<text x=\"" + Int(5 + 12 * std::int64_t(Item.Level)) + "\" y=\"" + FormatGeneral(42 + 14.4 * double(i), 15) +
         "\"><a xlink:href=\"\" onclick=\"ChangePage(" + Int(Item.Page) + ");return false\">" + XML(Item.Title) +
         "</a></text>\n";
  }
  if (Scrolls) {
    const std::string Foot = Int(Height - 29), Tip = Int(Height - 26), Base = Int(Height - 8);
    S += "</g></g>\n<g fill=\"white\" stroke=\"black\">\n"
         " <rect x=\"5\" y=\"" + Foot + "\" width=\"24\" height=\"24\" onclick=\"ShowOutlines(_os-" + Int(Shown) +
         ")\"/>\n"
         " <rect x=\"34\" y=\"" + Foot + "\" width=\"24\" height=\"24\" onclick=\"ShowOutlines(_os+" + Int(Shown) +
         ")\"/>\n"
         "</g>\n<g pointer-events=\"none\">\n"
         " <polygon points=\"8 " + Base + " 26 " + Base + " 17 " + Tip + "\"/>\n"
         " <polygon points=\"37 " + Tip + " 55 " + Tip + " 46 " + Base + "\"/>\n"
         "</g>\n";
  }
  S += "<line stroke-width=\"1\" stroke=\"black\" x1=\"150\" y1=\"0\" x2=\"150\" y2=\"" + PaneHeight + "\"/>\n</g>\n";
  return S;
}

namespace {

// The style sheet that makes a line of width 0 (class "hair", drawn without
// scaling) one device pixel wide: a CSS pixel divided by the device pixel
// ratio, in steps of at most a third more.
std::string HairlineStyle() {
  std::string S = "<style><![CDATA[\n";
  for (const double Ratio : {1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0, 12.0, 16.0})
    S += "@media (min-resolution:" + FormatGeneral(Ratio, 3) + "dppx){.hair{stroke-width:" +
         FormatGeneral(1.0 / Ratio, 4) + "px}}\n";
  return S + "]]></style>\n";
}

}  // namespace

void TOrnivelCanvas::GenerateSVG(TSVGOutput& Out, const std::string& Path) {
  // Nothing half-written reaches the caller when an object fails.
  Out.Text.clear();
  Out.Resources.clear();
  CheckExportSize();
  // Picture copies are named afresh for each export: names given to the
  // files of an earlier document must not number this one's.
  SVGFileNames.clear();
  SVGNameIndex = {};
  TRestore KeepPage(Page);  // however the export ends
  TRestore KeepTarget(SVGTargetPath);
  TRestore<decltype(PictureCopies)> DropCopies(PictureCopies, std::nullopt);
  PictureCopies.emplace();
  TRestore<decltype(ExportTextRoom)> DropRoom(ExportTextRoom, std::nullopt);
  ExportTextRoom = MaxExportedText;
  SVGTargetPath = Path;
  TSVGOutput Doc;
  std::string& S = Doc.Text;
  // The drawing grows in one buffer, reserved from a cheap estimate of its
  // size (a few hundred bytes an object, gradients and links included), as
  // the PDF file does.
  std::size_t Objects = 0;
  for (const TPage& P : Pages) Objects += P.Objects.size();
  S.reserve(16384 + 384 * Objects + 512 * Pages.size());

  const std::int64_t W = PageWidth, H = PageHeight;
  const bool Panes = !FullScreen;
  const bool OutlinePane = Panes && ShowOutlines;

  // Start, script, title and description.
  S += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100%\" "
      "height=\"100%\" viewBox=\"0 0 " + Int(W + (OutlinePane ? 151 : 0)) + " " + Int(H + (Panes ? 35 : 0)) +
      "\" xml:space=\"preserve\" onload=\"onInit(evt)\">\n";
  S += "<script language=\"JavaScript\"><![CDATA[\nvar _doc;var _p=0;var _po;\nvar _np=" +
       Int(GetAbsolutePage(PageCount() - 1)) +
       ";\nfunction onInit(e){_doc=e.target.ownerDocument;_po=_doc.getElementById(\"Page0\");}\n" +
       PageChangeFunction(Panes) + "]]></script>\n";
  S += HairlineStyle();
  S += "<title>" + XML(DocumentInfo.Title) + "</title>\n<desc>" + XML(DocumentInfo.Description) + "</desc>\n";

  // Information.
  ReportSection(OnWritingSection, TPDFSection::psHeader, 0);
  const TWorkAreaMarkupContext Clock(*this);
  S += "<info subject=\"" + XML(DocumentInfo.Subject) + "\" author=\"" + XML(DocumentInfo.Author) +
       "\">\n <creator product=\"Ornivel\" version=\"1.0\" date=\"" +
       XML(Clock.DateText() + " " + Clock.TimeText()) + "\"/>\n <producer name=\"Ornivel\"/>\n</info>\n";
  ReportSection(OnWriteSection, TPDFSection::psHeader, 0);

  // Definitions: the background gradient, then those of every object on
  // every page, master pages included (so theirs come once).
  ReportSection(OnWritingSection, TPDFSection::psResource, 0);
  S += "<defs>";
  std::string BackgroundFill = TPDFObject::ColorToSVG(DocumentInfo.Background);
  std::string BackgroundUnder;  // the page painted beneath the background fill
  TPDFGradient* Background = PrepareBackgroundGradient();
  if (Background) {
    Background->FitTo(TPDFObject(0, 0, PageWidth, PageHeight));
    // Without direction it paints a plain colour, or nothing.
    if (Background->Degenerate()) {
      const std::optional<TColor> Plain = Background->PlainFill();
      BackgroundFill = Plain ? TPDFObject::ColorToSVG(*Plain) : "none";
      Background = nullptr;
    }
  }
  if (Background) {
    const TResources Res = Background->GetSVGResources();
    if (Res.empty()) throw std::logic_error("The background gradient wrote no definition");
    for (const TResource& R : Res) Put(S, R.Value, "\n");
    BackgroundFill = "url(#" + Res.front().Name + ")";
    if (!Background->SVGUnderFill().empty())
      BackgroundUnder = "<rect width=\"" + Int(W) + "\" height=\"" + Int(H) + "\" fill=\"" + Background->SVGUnderFill() +
                        "\"/>\n";
  }
  for (std::int32_t p = 0; p < PageCount(); ++p) {
    Page = p;
    for (std::size_t i = 0; ObjectAt(p, i); ++i) {
      if (ObjectAt(p, i)->Deleted) continue;
      ReportSection(OnWritingSection, TPDFSection::psResource, std::int32_t(i));
      TPDFObject* Obj = ObjectAt(p, i);
      if (!Obj) break;
      for (TResource& R : Obj->GetSVGResources()) {
        if (!R.FileName.empty())
          Doc.Resources.push_back(std::move(R));
        else
          Put(S, R.Value, "\n");
      }
    }
  }
  ReportSection(OnWriteSection, TPDFSection::psResource, 0);
  S += "</defs>\n\n";

  // The pages, shifted right of the outline pane when there is one.
  if (OutlinePane) S += "<g transform=\"translate(151,0)\">\n";
  WriteExportedPages([&](std::int32_t p, std::int32_t v, const std::vector<TPDFObject*>& Shown) {
    // Only the first page shows at the start. Line ends and corners are
    // round, as the PDF's page state sets them.
    S += "<g id=\"Page" + Int(v) + "\"" + (v ? " visibility=\"hidden\"" : "") +
         " stroke-linecap=\"round\" stroke-linejoin=\"round\">\n" + BackgroundUnder + "<rect width=\"" + Int(W) + "\" height=\"" +
         Int(H) + "\" fill=\"" + BackgroundFill + "\"/>\n";
    for (TPDFObject* Obj : Shown) Obj->AppendSVG(*this, S);
    // The link areas lie above the whole drawing, as the PDF's annotations
    // do, in the order of the page's /Annots: the page's own objects' (the
    // last of those shown), then its master's.
    const auto& Own = Pages[std::size_t(p)].Objects;
    const std::size_t OwnShown =
        std::size_t(std::count_if(Own.begin(), Own.end(), [](const auto& O) { return !O->Deleted; }));
    const std::size_t FirstOwn = Shown.size() - std::min(OwnShown, Shown.size());
    for (std::size_t i = FirstOwn; i < Shown.size(); ++i) S += Shown[i]->GetSVGLinks(*this);
    for (std::size_t i = 0; i < FirstOwn; ++i) S += Shown[i]->GetSVGLinks(*this);
    S += "</g>\n";
  });

  if (Panes) S += NavigationPane(W, H);

  if (OutlinePane) {
    S += "</g>\n";
    const TOutline Outline = BuildOutline();
    if (!Outline.empty()) S += WriteSVGOutlines(Outline);
  }

  ReportSection(OnWritingSection, TPDFSection::psTrailer, 0);
  S += "</svg>\n";
  ReportSection(OnWriteSection, TPDFSection::psTrailer, 0);
  Out = std::move(Doc);
}

}  // namespace ornivel

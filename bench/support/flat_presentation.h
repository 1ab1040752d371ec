// A document's pages as a flat OpenDocument presentation (one .fodp file),
// for another program to export the same deck beside ours: rectangles with
// their fill colour or gradient, outline and shadow, and text boxes with
// their words in their face and size. Only what the benchmarks' documents
// hold is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "gradient.h"
#include "ornivel_canvas.h"
#include "rectangle.h"
#include "text.h"

namespace ornivel::bench {

// Packs a TColor as "#rrggbb", taking red from the low byte, then green, then blue; for example
// 0x00FF8040 gives "#4080ff". Any bits above the third byte are masked off, so the eight-byte
// buffer always fits the seven characters and the terminator.
inline std::string OdfColour(TColor C) {
  char S[8];
  std::snprintf(S, sizeof S, "#%02x%02x%02x", unsigned(C & 0xFF), unsigned((C >> 8) & 0xFF),
                unsigned((C >> 16) & 0xFF));
  return S;
}

// Replaces only '&', '<' and '>' with entities and copies every other byte unchanged, so UTF-8
// text passes through as it is.
inline std::string OdfXml(const std::string& Text) {
  std::string Out;
  for (const char C : Text) {
    if (C == '&') Out += "&amp;";
    else if (C == '<') Out += "&lt;";
    else if (C == '>') Out += "&gt;";
    else Out += C;
  }
  return Out;
}

// Gives the object's position and size in points, with a leading space so it can follow another
// attribute; for example X1=6 and X2=106 give svg:width="100pt".
inline std::string OdfBox(const TPDFObject& Obj) {
  return " svg:x=\"" + std::to_string(Obj.X1) + "pt\" svg:y=\"" + std::to_string(Obj.Y1) + "pt\" svg:width=\"" +
         std::to_string(Obj.X2 - Obj.X1) + "pt\" svg:height=\"" + std::to_string(Obj.Y2 - Obj.Y1) + "pt\"";
}

// Builds three strings in one pass over the pages: gradient definitions, one automatic style per
// object, and the page bodies. These are then joined in the order the file needs. Only rectangles
// and text boxes are written, and any other object is skipped.
inline std::string FlatPresentation(TOrnivelCanvas& W) {
  std::string Gradients, Styles, Body;
  // Counts across all pages, so the names s0, s1 and so on are unique in the whole file. Every
  // object takes a number, even one that is skipped, so the numbers can have gaps.
  std::int32_t Style = 0;
  for (std::int32_t p = 0; p < W.PageCount(); ++p) {
    Body += "<draw:page draw:name=\"page";
    Body += std::to_string(p + 1) + "\" draw:master-page-name=\"Default\">\n";
    for (const auto& Obj : W.Pages[std::size_t(p)].Objects) {
      std::string Name = "s";
      Name += std::to_string(Style++);
      if (const auto* R = dynamic_cast<const TPDFRectangle*>(Obj.get())) {
        std::string Fill = "draw:fill=\"solid\" draw:fill-color=\"" + OdfColour(R->FillColour) + "\"";
        // A gradient replaces the solid fill. It is named after the object's style (for example
        // "gs3"), and only its kind and its two end colours are kept; any kind other than radial
        // is written as linear.
        if (const TPDFGradient* G = R->Gradient.get()) {
          Gradients += "<draw:gradient draw:name=\"g" + Name + "\" draw:style=\"" +
                       (G->Kind == gkRadial ? "radial" : "linear") + "\" draw:start-color=\"" +
                       OdfColour(G->Start.Colour) + "\" draw:end-color=\"" + OdfColour(G->End.Colour) + "\"/>\n";
          Fill = "draw:fill=\"gradient\" draw:fill-gradient-name=\"g" + Name + "\"";
        }
        Styles += "<style:style style:name=\"" + Name + "\" style:family=\"graphic\"><style:graphic-properties " +
                  Fill + " draw:stroke=\"solid\" svg:stroke-color=\"" + OdfColour(R->LineColour) +
                  "\" draw:shadow=\"" + (R->Shadow ? "visible" : "hidden") + "\" draw:shadow-offset-x=\"" +
                  std::to_string(R->ShadowX) + "pt\" draw:shadow-offset-y=\"" + std::to_string(R->ShadowY) +
                  "pt\" draw:shadow-color=\"" + OdfColour(R->ShadowColour) + "\"/></style:style>\n";
        Body += "<draw:rect draw:style-name=\"" + Name + "\"" + OdfBox(*R) + "/>\n";
      } else if (auto* T = dynamic_cast<TPDFText*>(Obj.get())) {
        // Text frames have no outline or fill and wrap inside their fixed height. Size is divided
        // by 1000 with integer division, so 6000 gives 6pt and 12500 gives 12pt.
        Styles += "<style:style style:name=\"" + Name +
                  "\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" draw:fill=\"none\" "
                  "fo:wrap-option=\"wrap\" draw:auto-grow-height=\"false\"/><style:text-properties "
                  "style:font-name=\"" +
                  OdfXml(T->UsedFont().Name) + "\" fo:font-family=\"" + OdfXml(T->UsedFont().Name) +
                  "\" fo:font-size=\"" + std::to_string(T->Size / 1000) + "pt\" fo:color=\"" +
                  OdfColour(T->TextColour) + "\"/></style:style>\n";
        Body += "<draw:frame draw:style-name=\"" + Name + "\"" + OdfBox(*T) + "><draw:text-box><text:p>" +
                OdfXml(T->Text) + "</text:p></draw:text-box></draw:frame>\n";
      }
    }
    Body += "</draw:page>\n";
  }
  // Gradients go in office:styles, where a fill-gradient-name can find them. Every page uses the
  // master "Default", whose layout PM1 takes the document's page size with zero margins.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
         "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" office:version=\"1.2\" "
         "office:mimetype=\"application/vnd.oasis.opendocument.presentation\">\n"
         "<office:styles>\n" +
         Gradients +
         "</office:styles>\n<office:automatic-styles>\n"
         "<style:page-layout style:name=\"PM1\"><style:page-layout-properties fo:page-width=\"" +
         std::to_string(W.PageWidth) + "pt\" fo:page-height=\"" + std::to_string(W.PageHeight) +
         "pt\" fo:margin-top=\"0pt\" fo:margin-bottom=\"0pt\" fo:margin-left=\"0pt\" "
         "fo:margin-right=\"0pt\"/></style:page-layout>\n" +
         Styles +
         "</office:automatic-styles>\n<office:master-styles><style:master-page style:name=\"Default\" "
         "style:page-layout-name=\"PM1\"/></office:master-styles>\n<office:body><office:presentation>\n" +
         Body + "</office:presentation></office:body></office:document>\n";
}

}  // namespace ornivel::bench

// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing APrint's .book files. The elements, their order and
// the track types are the other tool's; a note is named with middle C as C5.
#include "exchange/book_file.h"

#include <algorithm>

#include "exchange/exchange_names.h"

namespace exchange {

namespace {

constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";
constexpr int kYears[] = {2016, 2014, 2012};
// More tracks than any organ has: a larger number is damage.
constexpr long long kMostTracks = 1000;

// The type an element names in xsi:type, without its prefix.
std::string TypeOf(const XmlElement& e) {
  for (const XmlAttribute& a : e.Attributes)
    if (a.Name == "type" && a.Namespace == kSchemaInstance) {
      const size_t colon = a.Value.find(':');
      return colon == std::string::npos ? a.Value : a.Value.substr(colon + 1);
    }
  return "";
}

struct BookReading {
  BookReading(Book& b, ReadReport& r) : book(b), report(r) {}
  Book& book;
  ReadReport& report;
  size_t unnamed = 0;  // problems past kMostNamedProblems

  void Problem(const std::string& text) {
    if (report.Problems.size() < kMostNamedProblems)
      report.Problems.push_back(text);
    else
      ++unnamed;
  }

  std::string Text(const XmlElement& parent, std::string_view name) {
    const XmlElement* e = parent.Child(name);
    return e ? std::string(Trimmed(e->Text)) : std::string();
  }

  std::optional<double> Figure(const XmlElement& parent, std::string_view name, bool needed) {
    const XmlElement* e = parent.Child(name);
    if (!e) {
      if (needed) Problem("the scale has no <" + std::string(name) + ">");
      return std::nullopt;
    }
    const auto mm = NumberOf(e->Text);
    if (!mm)
      Problem("<" + std::string(name) + "> \"" + std::string(Trimmed(e->Text)) +
              "\" is not a number");
    return mm;
  }

  bool Flag(const XmlElement& parent, std::string_view name) {
    const std::string t = Text(parent, name);
    return t == "true" || t == "1";
  }

  void Track(const XmlElement& e, int index) {
    const std::string where = "track " + std::to_string(index + 1) + " of <tracks>";
    const auto number = WholeNumberOf(Text(e, "no"));
    if (!number || *number < 0 || *number >= kMostTracks) {
      Problem(where + ": <no> \"" + Text(e, "no") + "\" is not a track number");
      return;
    }
    ScaleTrack t;
    t.Number = static_cast<int>(*number);
    const std::string label = "track " + std::to_string(t.Number);
    const std::string type = TypeOf(e);
    auto controlFigures = [&] {
      if (e.Child("delay")) t.DelayMm = Figure(e, "delay", false);
      if (e.Child("fixedlength")) t.LengthMm = Figure(e, "fixedlength", false);
    };
    if (type == "TrackNoteDef") {
      const auto note = NoteOfName(Text(e, "note"), kBookMiddleCOctave);
      if (!note) {
        Problem(label + ": <note> \"" + Text(e, "note") + "\" is not a note name (such as A#3)");
        return;
      }
      t.Kind = TrackKind::Note;
      t.MidiNote = *note;
      t.RegisterSet = Text(e, "pipestopsetname");
    } else if (type == "TrackDrum") {
      const auto code = DrumCodeOf(Text(e, "mididef"));
      if (!code) {
        Problem(label + ": <mididef> \"" + Text(e, "mididef") +
                "\" is not a General MIDI percussion name");
        return;
      }
      t.Kind = TrackKind::Drum;
      t.MidiNote = *code;
      controlFigures();
    } else if (type == "TrackRegisterControlStartDef") {
      t.Kind = TrackKind::RegisterStart;
      t.RegisterSet = Text(e, "pipestopsetname");
      t.Register = Text(e, "pipestopnameinset");
      controlFigures();
    } else if (type == "TrackRegisterControlResetDef") {
      t.Kind = TrackKind::RegisterReset;
      t.ResetAll = Flag(e, "resetall");
      t.RegisterSet = t.ResetAll ? "" : Text(e, "resetpipestopsetname");
      controlFigures();
    } else {
      Problem(label + ": the track type \"" + type + "\" is not one of a book");
      return;
    }
    if (FindTrack(book.Scale, t.Number)) {
      Problem(label + " is given twice; the first is kept");
      return;
    }
    book.Scale.Tracks.push_back(t);
  }

  void ScaleOf(const XmlElement& e) {
    Scale& s = book.Scale;
    if (const XmlAttribute* name = e.Attribute("name")) s.Name = name->Value;
    if (const XmlElement* infos = e.Child("infos")) {
      s.Contact = Text(*infos, "contact");
      s.State = Text(*infos, "state");
      s.Infos = Text(*infos, "description");
    }
    const XmlElement* d = e.Child("definition");
    if (!d) {
      Problem("the scale has no <definition>: its figures and tracks are not known");
      return;
    }
    s.SpeedMmPerS = Figure(*d, "speed", true);
    s.WidthMm = Figure(*d, "width", true);
    s.FirstTrackMm = Figure(*d, "firsttrackdistance", true);
    s.TrackPitchMm = Figure(*d, "intertrackdistance", true);
    s.HoleWidthMm = Figure(*d, "defaulttrackheight", true);
    s.Rendering = Text(*d, "scaletype");
    s.PreferredViewInverted = Flag(*d, "ispreferredviewinverted");
    s.RightToLeft = Flag(*d, "bookmovefromrighttoleft");
    int index = 0;
    if (const XmlElement* tracks = d->Child("tracks")) {
      for (const XmlElement& t : tracks->Children) {
        if (t.Name == "track")
          Track(t, index++);
        else
          ++report.UnknownElements;
      }
    }
    std::sort(s.Tracks.begin(), s.Tracks.end(),
              [](const ScaleTrack& a, const ScaleTrack& b) { return a.Number < b.Number; });
    for (const XmlElement& c : d->Children) {
      if (c.Name != "pipestopsets") continue;
      PipeStopSet set{Text(c, "name"), {}};
      for (const XmlElement& p : c.Children)
        if (p.Name == "pipestop") set.Stops.push_back({Text(p, "name"), Flag(p, "isPartOfRegister")});
      s.PipeStopSets.push_back(set);
    }
    if (const XmlElement* nb = d->Child("tracknb")) {
      const auto count = WholeNumberOf(nb->Text);
      if (!count || *count < 0 || *count > kMostTracks)
        Problem("<tracknb> \"" + std::string(Trimmed(nb->Text)) + "\" is not a track count");
      else
        s.TrackCount = static_cast<int>(*count);
    }
    if (!d->Child("tracknb") || s.TrackCount == 0)
      s.TrackCount = s.Tracks.empty() ? 0 : s.Tracks.back().Number + 1;
    for (const ScaleTrack& t : s.Tracks)
      if (t.Number >= s.TrackCount)
        Problem("track " + std::to_string(t.Number) + " lies beyond the scale's " +
                std::to_string(s.TrackCount) + " tracks (<tracknb>)");
    static const char* const kKnown[] = {"speed", "width", "firsttrackdistance",
                                         "intertrackdistance", "defaulttrackheight", "tracks",
                                         "pipestopsets", "scaletype", "ispreferredviewinverted",
                                         "tracknb", "bookmovefromrighttoleft"};
    for (const XmlElement& c : d->Children)
      if (std::none_of(std::begin(kKnown), std::end(kKnown),
                       [&](const char* k) { return c.Name == k; }))
        ++report.UnknownElements;
  }

  // A whole-number attribute; nullopt, and the problem named, when it is
  // missing or unreadable.
  std::optional<long long> Whole(const XmlElement& e, std::string_view name,
                                 const std::string& where) {
    const XmlAttribute* a = e.Attribute(name);
    if (!a) {
      Problem(where + " has no " + std::string(name));
      return std::nullopt;
    }
    const auto value = WholeNumberOf(a->Value);
    if (!value)
      Problem(where + ": " + std::string(name) + " \"" + a->Value + "\" is not a whole number");
    return value;
  }

  void Holes(const XmlElement& holes) {
    size_t index = 0;
    for (const XmlElement& h : holes.Children) {
      if (h.Name != "hole") {
        ++report.UnknownElements;
        continue;
      }
      const std::string where = "hole " + std::to_string(++index);
      const auto time = Whole(h, "timestamp", where);
      const auto length = Whole(h, "length", where);
      const auto track = Whole(h, "track", where);
      if (!time || !length || !track) continue;
      const std::string at = where + " (track " + std::to_string(*track) + ")";
      if (*time < 0 || *length < 0) {
        Problem(at + ": a negative " + (*time < 0 ? "time " + std::to_string(*time)
                                                  : "length " + std::to_string(*length)) +
                " µs");
        continue;
      }
      if (*time > kLongestBookMicros || *length > kLongestBookMicros - *time) {
        Problem(at + ": it ends beyond 24 hours (time " + std::to_string(*time) + " µs, length " +
                std::to_string(*length) + " µs)");
        continue;
      }
      if (*track < 0 || *track >= book.Scale.TrackCount || !FindTrack(book.Scale, static_cast<int>(*track))) {
        Problem(at + ": the scale has no track " + std::to_string(*track));
        continue;
      }
      book.Holes.push_back({*time, *length, static_cast<int>(*track)});
    }
  }

  void AnnotationOf(const XmlElement& e) {
    const std::string type = TypeOf(e);
    Annotation a;
    if (type == "TempoAnnotation")
      a.Kind = AnnotationKind::Tempo;
    else if (type == "SignatureAnnotation")
      a.Kind = AnnotationKind::Signature;
    else if (type == "MarkerAnnotation")
      a.Kind = AnnotationKind::Marker;
    else {
      ++report.UnknownElements;
      return;
    }
    const std::string where = "the " + type;
    if (e.Attribute("timestamp")) {
      const auto time = Whole(e, "timestamp", where);
      if (!time) return;
      if (*time < 0 || *time > kLongestBookMicros) {
        Problem(where + ": its time " + std::to_string(*time) + " µs lies outside the book");
        return;
      }
      a.Timestamp = *time;
    }
    if (a.Kind == AnnotationKind::Tempo) {
      const auto beat = Whole(e, "beatlength", where);
      if (!beat) return;
      if (*beat <= 0 || *beat > 60000000) {
        Problem(where + ": a beat of " + std::to_string(*beat) + " µs is not a tempo");
        return;
      }
      a.BeatLength = *beat;
    } else if (a.Kind == AnnotationKind::Signature) {
      const auto n = Whole(e, "numerator", where);
      const auto d = Whole(e, "denominator", where);
      if (!n || !d) return;
      if (*n < 1 || *n > 255 || *d < 1 || *d > 256) {
        Problem(where + ": " + std::to_string(*n) + "/" + std::to_string(*d) +
                " is not a time signature");
        return;
      }
      a.Numerator = static_cast<int>(*n);
      a.Denominator = static_cast<int>(*d);
    } else if (const XmlAttribute* name = e.Attribute("name")) {
      a.Name = name->Value;
    }
    book.Annotations.push_back(a);
  }
};

}  // namespace

std::string BookNamespace(int year) {
  for (const int y : kYears)
    if (y == year) return "http://barrelorgandiscovery.org/virtualbook/" + std::to_string(year);
  return "";
}

bool ReadBook(const XmlElement& root, Book& book, ReadReport& report, std::string& error) {
  book = Book{};
  if (root.Name != "virtualBook") {
    error = "not an APrint book: its root element is <" + root.Name + ">, not <virtualBook>";
    return false;
  }
  book.Year = 0;
  for (const int year : kYears)
    if (root.Namespace == BookNamespace(year)) book.Year = year;
  BookReading r(book, report);
  if (book.Year == 0) {
    r.Problem("the book's namespace \"" + root.Namespace +
              "\" is none of APrint's (2016, 2014, 2012); it is read as that of 2016");
    book.Year = 2016;
  }
  if (const XmlAttribute* title = root.Attribute("title")) book.Title = title->Value;
  const XmlElement* scale = root.Child("scale");
  if (!scale) {
    error = "the book has no <scale>: its tracks are not known";
    return false;
  }
  r.ScaleOf(*scale);
  for (const XmlElement& c : root.Children) {
    if (c.Name == "holes")
      r.Holes(c);
    else if (c.Name == "annotations")
      r.AnnotationOf(c);
    else if (c.Name != "scale" && c.Name != "metadata" && c.Name != "frontimage")
      ++report.UnknownElements;
  }
  if (!root.Child("holes")) r.Problem("the book has no <holes>");
  std::stable_sort(book.Holes.begin(), book.Holes.end(), [](const Hole& a, const Hole& b) {
    return a.Timestamp != b.Timestamp ? a.Timestamp < b.Timestamp : a.Track < b.Track;
  });
  if (r.unnamed > 0)
    report.Problems.push_back("and " + std::to_string(r.unnamed) + " more problems like these");
  return true;
}

bool ReadBookFile(const std::vector<uint8_t>& bytes, Book& book, ReadReport& report,
                  std::string& error) {
  XmlElement root;
  if (!ReadXmlTree(bytes, root, error)) return false;
  return ReadBook(root, book, report, error);
}

namespace {

void Element(std::string& out, int depth, std::string_view name, std::string_view text) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += "<" + std::string(name) + ">" + XmlEscaped(text) + "</" + std::string(name) + ">\n";
}

void ControlFigures(std::string& out, const ScaleTrack& t) {
  if (t.DelayMm) Element(out, 5, "delay", NumberText(*t.DelayMm));
  if (t.LengthMm) Element(out, 5, "fixedlength", NumberText(*t.LengthMm));
}

const char* TrackType(TrackKind kind) {
  switch (kind) {
    case TrackKind::Note: return "TrackNoteDef";
    case TrackKind::Drum: return "TrackDrum";
    case TrackKind::RegisterStart: return "TrackRegisterControlStartDef";
    case TrackKind::RegisterReset: return "TrackRegisterControlResetDef";
  }
  return "";
}

}  // namespace

std::string WriteBook(const Book& book) {
  const Scale& s = book.Scale;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<virtualBook xmlns=\"" + BookNamespace(2016) + "\" xmlns:xsi=\"" + kSchemaInstance +
         "\" title=\"" + XmlEscaped(book.Title) + "\">\n";
  out += "  <scale name=\"" + XmlEscaped(s.Name) + "\">\n";
  out += "    <infos>\n";
  Element(out, 3, "contact", s.Contact);
  Element(out, 3, "state", s.State);
  Element(out, 3, "description", s.Infos);
  out += "    </infos>\n    <definition>\n";
  Element(out, 3, "speed", NumberText(s.SpeedMmPerS.value_or(0)));
  Element(out, 3, "width", NumberText(s.WidthMm.value_or(0)));
  Element(out, 3, "firsttrackdistance", NumberText(s.FirstTrackMm.value_or(0)));
  Element(out, 3, "intertrackdistance", NumberText(s.TrackPitchMm.value_or(0)));
  Element(out, 3, "defaulttrackheight", NumberText(s.HoleWidthMm.value_or(0)));
  out += "      <tracks>\n";
  for (const ScaleTrack& t : s.Tracks) {
    out += std::string("        <track xsi:type=\"") + TrackType(t.Kind) + "\">\n";
    Element(out, 5, "no", std::to_string(t.Number));
    switch (t.Kind) {
      case TrackKind::Note:
        Element(out, 5, "note", NameOfNote(t.MidiNote, kBookMiddleCOctave));
        if (!t.RegisterSet.empty()) Element(out, 5, "pipestopsetname", t.RegisterSet);
        break;
      case TrackKind::Drum: {
        ControlFigures(out, t);
        const std::string name = DrumNameOf(t.MidiNote);
        Element(out, 5, "mididef", name.empty() ? std::to_string(t.MidiNote) : name);
        break;
      }
      case TrackKind::RegisterStart:
        ControlFigures(out, t);
        Element(out, 5, "pipestopsetname", t.RegisterSet);
        Element(out, 5, "pipestopnameinset", t.Register);
        break;
      case TrackKind::RegisterReset:
        ControlFigures(out, t);
        if (t.ResetAll)
          Element(out, 5, "resetall", "true");
        else
          Element(out, 5, "resetpipestopsetname", t.RegisterSet);
        break;
    }
    out += "        </track>\n";
  }
  out += "      </tracks>\n";
  for (const PipeStopSet& set : s.PipeStopSets) {
    out += "      <pipestopsets>\n";
    Element(out, 4, "name", set.Name);
    for (const PipeStop& stop : set.Stops) {
      out += "        <pipestop>\n";
      Element(out, 5, "name", stop.Name);
      Element(out, 5, "isPartOfRegister", stop.RegisterControlled ? "true" : "false");
      out += "        </pipestop>\n";
    }
    out += "      </pipestopsets>\n";
  }
  Element(out, 3, "scaletype", s.Rendering);
  if (s.PreferredViewInverted) Element(out, 3, "ispreferredviewinverted", "true");
  Element(out, 3, "tracknb", std::to_string(s.TrackCount));
  if (s.RightToLeft) Element(out, 3, "bookmovefromrighttoleft", "true");
  out += "    </definition>\n  </scale>\n  <holes>\n";
  for (const Hole& h : book.Holes)
    out += "    <hole timestamp=\"" + std::to_string(h.Timestamp) + "\" length=\"" +
           std::to_string(h.Length) + "\" track=\"" + std::to_string(h.Track) + "\"/>\n";
  out += "  </holes>\n";
  for (const Annotation& a : book.Annotations) {
    out += "  <annotations xsi:type=\"";
    switch (a.Kind) {
      case AnnotationKind::Tempo:
        out += "TempoAnnotation\" timestamp=\"" + std::to_string(a.Timestamp) +
               "\" beatlength=\"" + std::to_string(a.BeatLength) + "\"/>\n";
        break;
      case AnnotationKind::Signature:
        out += "SignatureAnnotation\" timestamp=\"" + std::to_string(a.Timestamp) +
               "\" numerator=\"" + std::to_string(a.Numerator) + "\" denominator=\"" +
               std::to_string(a.Denominator) + "\"/>\n";
        break;
      case AnnotationKind::Marker:
        out += "MarkerAnnotation\" timestamp=\"" + std::to_string(a.Timestamp) + "\" name=\"" +
               XmlEscaped(a.Name) + "\"/>\n";
        break;
    }
  }
  out += "</virtualBook>\n";
  return out;
}

}  // namespace exchange

#include "export/html_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file.h"

namespace quill {
namespace {

// One message as the export lays it out, its text stored as `stored`.
struct Message {
  int32_t conference = 0;
  std::string conferenceName = "MAIN BOARD";
  int32_t number = 5;
  int32_t reference = 0;
  std::string to = "ALL";
  std::string from = "JOHN DOE";
  std::string subject = "HELLO";
  std::string stored = "Text\xE3";
  HeaderStyle style = HeaderStyle::kShort;
};

MessageLayout LaidOut(const Message& m) {
  MessageLayout layout;
  layout.conference = {m.conference, m.conferenceName, 1, 100};
  layout.number = m.number;
  layout.storedNumber = m.number;
  layout.reference = m.reference;
  layout.style = m.style;
  layout.lines.date = "Date: 01-31-97 (22:05)";
  layout.lines.to = "  To: " + m.to;
  layout.lines.from = "From: " + m.from;
  layout.lines.subject = "Subj: " + m.subject;
  layout.lines.conference = "Conf: " + m.conferenceName;
  layout.lines.read = "Read: NO";
  layout.lines.status = "Status: PUBLIC MESSAGE ";
  layout.lines.readType = "Read type: QUILLPCB";
  layout.body = {reinterpret_cast<const uint8_t*>(m.stored.data()), m.stored.size()};
  return layout;
}

// The whole document of `messages`.
std::string Document(const std::vector<Message>& messages) {
  MemoryFile file;
  {
    BufferedWriter out(file);
    HtmlWriter writer(out);
    for (const Message& message : messages) writer.Write(LaidOut(message));
    writer.Finish();
  }
  return file.bytes();
}

// The text between the first `begin` and the next `end` after it, both
// included; "" when they are not there.
std::string Between(const std::string& text, const std::string& begin, const std::string& end) {
  const size_t start = text.find(begin);
  if (start == std::string::npos) return "";
  const size_t stop = text.find(end, start);
  if (stop == std::string::npos) return "";
  return text.substr(start, stop + end.size() - start);
}

TEST(HtmlWriterTest, ASelfContainedDocument) {
  const std::string document = Document({Message{}});
  EXPECT_TRUE(
      document.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                           "<meta charset=\"utf-8\">\n"));
  EXPECT_TRUE(document.ends_with("</nav>\n</body>\n</html>\n"));
  EXPECT_NE(document.find("<meta name=\"viewport\""), std::string::npos);
  EXPECT_NE(document.find("<style>"), std::string::npos);
  // Nothing runs and nothing comes from outside.
  for (const char* absent : {"<script", "<link", "<img", "url(", "@import", "http", "src="}) {
    EXPECT_EQ(document.find(absent), std::string::npos) << absent;
  }
  EXPECT_EQ(Between(document, "<section", "</section>\n"),
            "<section id=\"c0\">\n<h2>MAIN BOARD (0)</h2>\n"
            "<article id=\"c0m5\">\n"
            "<dl>\n"
            "<dt>Date</dt><dd>01-31-97 (22:05)</dd>\n"
            "<dt>Number</dt><dd>5 of 100 (Refer# NONE)</dd>\n"
            "<dt>To</dt><dd>ALL</dd>\n"
            "<dt>From</dt><dd>JOHN DOE</dd>\n"
            "<dt>Subj</dt><dd>HELLO</dd>\n"
            "</dl>\n"
            "<pre>\nText\n</pre>\n"
            "</article>\n"
            "</section>\n");
}

TEST(HtmlWriterTest, EveryByteOfHeaderAndTextIsEscaped) {
  Message message;
  message.conferenceName = "<B>OARD";
  message.to = "\"ALL\" & <YOU>";
  message.from = "O'HARA</dd><script>";
  message.subject = "A < B & \"C\"";
  message.stored = "<script>alert('x')</script> &amp; \"q\"\xE3\x1B[1m \x82\xE3";
  const std::string document = Document({message});
  EXPECT_EQ(document.find("<script"), std::string::npos);
  EXPECT_NE(document.find("<h2>&lt;B&gt;OARD (0)</h2>"), std::string::npos);
  EXPECT_NE(document.find("<dt>To</dt><dd>&quot;ALL&quot; &amp; &lt;YOU&gt;</dd>"),
            std::string::npos);
  EXPECT_NE(document.find("<dt>From</dt><dd>O&#39;HARA&lt;/dd&gt;&lt;script&gt;</dd>"),
            std::string::npos);
  EXPECT_NE(document.find("<dt>Subj</dt><dd>A &lt; B &amp; &quot;C&quot;</dd>"), std::string::npos);
  EXPECT_EQ(Between(document, "<pre>", "</pre>"),
            "<pre>\n&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp;amp; &quot;q&quot;\n"
            "\u2190[1m \u00E9\n</pre>");
  EXPECT_NE(document.find("<a href=\"#c0\">&lt;B&gt;OARD (0)</a>: 1 message</li>"),
            std::string::npos);
}

TEST(HtmlWriterTest, ColourCodesAsStyles) {
  Message message;
  message.stored =
      "@X1FHi@X07 there@X8Cblink@CLS@\xE3"
      "next\xE3\xE3"
      "@XFF@X00plain\xE3" +
      std::string(50, ' ');
  EXPECT_EQ(Between(Document({message}), "<pre>", "</pre>"),
            "<pre>\n"
            "<span class=\"fF b1\">Hi</span><span class=\"f7 b0\"> there</span>"
            "<span class=\"fC b0 k\">blink</span>\n"
            "<span class=\"fC b0 k\">next</span>\n"
            "\n"
            "plain\n"
            "</pre>");
}

TEST(HtmlWriterTest, TextKeepsItsLinesWithoutThePadding) {
  Message message;
  message.stored =
      "\xE3"
      "A  \xE3\xE3"
      "B\xE3" +
      std::string(100, ' ');
  // The line end after <pre> is no text: the empty first line stays.
  EXPECT_EQ(Between(Document({message}), "<pre>", "</pre>"), "<pre>\n\nA  \n\nB\n</pre>");
  message.stored = "";
  EXPECT_EQ(Between(Document({message}), "<pre>", "</pre>"), "<pre>\n</pre>");
}

TEST(HtmlWriterTest, HeaderStyles) {
  Message message;
  message.style = HeaderStyle::kNone;
  const std::string bare = Document({message});
  EXPECT_NE(bare.find("<article id=\"c0m5\">\n<pre>\nText\n</pre>\n</article>"), std::string::npos);
  message.style = HeaderStyle::kLong;
  EXPECT_NE(Document({message}).find("<dt>Subj</dt><dd>HELLO</dd>\n"
                                     "<dt>Read</dt><dd>NO</dd>\n"
                                     "<dt>Status</dt><dd>PUBLIC MESSAGE</dd>\n"
                                     "<dt>Read type</dt><dd>QUILLPCB</dd>\n</dl>"),
            std::string::npos);
}

TEST(HtmlWriterTest, ReferIsALinkToAMessageInTheFile) {
  const std::string document = Document({
      Message{.number = 5},
      Message{.number = 6, .reference = 5},
      Message{.number = 7, .reference = 3},  // not in the file
      Message{.number = 8, .reference = 9},  // not (yet) in the file
      Message{.conference = 2, .conferenceName = "SECOND", .number = 10, .reference = 5},
  });
  EXPECT_NE(document.find("<dd>6 of 100 (Refer# <a href=\"#c0m5\">5</a>)</dd>"), std::string::npos);
  EXPECT_NE(document.find("<dd>7 of 100 (Refer# 3)</dd>"), std::string::npos);
  EXPECT_NE(document.find("<dd>8 of 100 (Refer# 9)</dd>"), std::string::npos);
  // Message 5 of conference 0 is no message of conference 2.
  EXPECT_NE(document.find("<dd>10 of 100 (Refer# 5)</dd>"), std::string::npos);
  EXPECT_EQ(document.find("href=\"#c2m5\""), std::string::npos);
}

TEST(HtmlWriterTest, ContentsWithTheCountsOfEveryConference) {
  const std::string document = Document({
      Message{.number = 5},
      Message{.number = 6},
      Message{.conference = 2, .conferenceName = "SECOND", .number = 10},
  });
  const size_t first = document.find("<section id=\"c0\">");
  const size_t second = document.find("<section id=\"c2\">");
  const size_t contents = document.find("<nav id=\"contents\">");
  EXPECT_LT(first, second);
  EXPECT_LT(document.find("<article id=\"c0m6\">"), second);
  EXPECT_LT(document.find("</section>\n<section id=\"c2\">"), second);
  EXPECT_LT(second, contents);
  EXPECT_EQ(Between(document, "<nav", "</nav>"),
            "<nav id=\"contents\">\n<h2>Contents</h2>\n<ul>\n"
            "<li><a href=\"#c0\">MAIN BOARD (0)</a>: 2 messages</li>\n"
            "<li><a href=\"#c2\">SECOND (2)</a>: 1 message</li>\n"
            "</ul>\n</nav>");
  // Shown first all the same.
  EXPECT_NE(document.find("nav{order:-1}"), std::string::npos);

  EXPECT_EQ(Between(Document({}), "<nav", "</nav>"),
            "<nav id=\"contents\">\n<h2>Contents</h2>\n<p>No messages.</p>\n</nav>");
}

TEST(HtmlWriterTest, AnExportCutShortStillEndsItsDocument) {
  MemoryFile file;
  {
    BufferedWriter out(file);
    HtmlWriter writer(out);
    writer.Write(LaidOut(Message{}));
  }
  EXPECT_TRUE(
      file.bytes().ends_with("</article>\n</section>\n<nav id=\"contents\">\n"
                             "<h2>Contents</h2>\n<ul>\n"
                             "<li><a href=\"#c0\">MAIN BOARD (0)</a>: 1 message</li>\n"
                             "</ul>\n</nav>\n</body>\n</html>\n"));
}

}  // namespace
}  // namespace quill

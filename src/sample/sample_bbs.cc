/*
 * Assembles a complete sample board description (a BbsSpec) and writes it to disk as a BbsTree.
 * Conference builders turn Post and Reply calls into MessageSpec lists. A reply's number is an
 * absolute message number, so the order of each list fixes which message each reply points at.
 * AppendSplitPost and AppendBulkMessages extend those lists under the same rule. SampleBbsSpec
 * gathers the lists into conferences and runs MarkAnsweredMessages over each one; only then does
 * it take each conference's highest number for the users' last-read pointers and mark the bulk's
 * addressees. BuildSampleBbs passes the spec to BbsTree and stores the file that Support's ATTACH
 * header names.
 */
#include "sample/sample_bbs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bbs/users.h"
#include "msgbase/index_record.h"

namespace quill {
namespace {

// Lines a message may have on this board (PCBOARD.DAT line 109).
constexpr int16_t kMaxMessageLines = 60;

// The sysop's signature in colour: his name bright cyan, the board's cyan,
// between them a dark grey dash.
constexpr const char* kSysopSignature = "@X0BDan@X07 @X08-@X07 @X03Harbor Light BBS@X07";

// Message numbers on this board: the older messages of the busy conferences
// have been packed away, so their bases start above 1.
constexpr int32_t kMainBoardLow = 1841;
// These are the numbers of each conference's first message. Reply and AppendSplitPost build their
// references from these numbers, and MarkAnsweredMessages turns them back into positions. For Sale
// and News set no low number and keep ConferenceSpec's default.
constexpr int32_t kSupportLow = 312;
constexpr int32_t kFidoSysopLow = 5120;
constexpr int32_t kProgrammersLow = 77;

// Fills only the sender, addressee, subject, text, date and time. Status, references and extended
// headers keep MessageSpec's defaults until a caller changes them.
MessageSpec Post(std::string from, std::string to, std::string subject, std::string date,
                 std::string time, std::vector<std::string> lines) {
  // C++20 designated initializers must follow the member declaration order, so this list mirrors
  // the order of MessageSpec's fields.
  return {.fromName = std::move(from),
          .toName = std::move(to),
          .subject = std::move(subject),
          .lines = std::move(lines),
          .date = std::move(date),
          .time = std::move(time)};
}

// A reply that its addressee has read: the status of a public message read.
constexpr bool kRead = true;

// `post` answers message `number`; `read`: its addressee has read it.
MessageSpec Reply(MessageSpec post, int32_t number, bool read = false) {
  // The reference is the absolute number of the answered message, not its position. For example,
  // kMainBoardLow + 2 is the third message of the Main Board.
  post.referenceNumber = number;
  // Replies built without kRead keep the status Post left them, which counts as unread.
  if (read) post.status = '-';
  return post;
}

// The message as the BBS leaves it once it is answered: "R" and the date
// and time of the (latest) reply; read, when its addressee replied.
void MarkAnswered(MessageSpec& message, const MessageSpec& reply) {
  // The date is the reply's date in the "mm-dd-yy" form that every Post in this code uses.
  const std::string& date = reply.date;  // "mm-dd-yy"
  message.replyStatus = 'R';
  // Reorders the date to yymmdd before parsing it. For example, "01-16-97" becomes "97" + "01" +
  // "16", which parses to 970116.
  message.replyDate = std::stoi(date.substr(6, 2) + date.substr(0, 2) + date.substr(3, 2));
  // Each later reply to the same message overwrites the date and time. Because
  // MarkAnsweredMessages walks in number order, the last reply in the conference is the one that
  // stays.
  message.replyTime = reply.time;
  // The read flag is only set when the addressee is the one who replies. A reply to a message for
  // "ALL" marks it answered but leaves its status alone.
  if (reply.fromName == message.toName) {
    // A space (public, unread) becomes '-' (public, read), and '*' becomes '+' for a private
    // message. Every other status, such as '%', stays as it is.
    if (message.status == ' ') message.status = '-';
    if (message.status == '*') message.status = '+';
  }
}

// Marks every message of a conference (numbered from `low`) that a later
// one answers. The later parts of a split text refer to its first part
// without answering it.
void MarkAnsweredMessages(std::vector<MessageSpec>& messages, int32_t low) {
  // The loop reads each message and writes to the one it answers in the same vector. Nothing is
  // added during the walk, so a reply may point before or after itself.
  for (const MessageSpec& message : messages) {
    // This test matches the opening line that AppendSplitPost gives to every part after the first.
    const bool continued = !message.lines.empty() && message.lines.front() == "(continued)";
    // The subtraction is done in 64 bits, so a reference far from `low` cannot overflow before the
    // range test below.
    const int64_t answered = int64_t{message.referenceNumber} - low;
    // A reference of 0 means the message answers nothing.
    if (message.referenceNumber == 0 || continued) continue;
    // For example, a reply to 1843 in the Main Board (low 1841) lands on position 2. A reference
    // below low, or past the last message, stops the build.
    if (answered < 0 || answered >= static_cast<int64_t>(messages.size())) {
      throw std::logic_error("a reply to a message the conference does not hold");
    }
    // Marks the answered message.
    MarkAnswered(messages[static_cast<size_t>(answered)], message);
  }
}

// A text too long for one message, stored as the board's importers store it:
// parts of at most kMaxMessageLines lines, each later part opening with
// "(continued)" and an empty line, the part number after the subject, and
// the later parts referring to the first part's number.
void AppendSplitPost(std::vector<MessageSpec>& messages, int32_t low, const MessageSpec& whole) {
  // The first part takes the next free number, so `messages` must already hold exactly this
  // conference's messages from `low` on. In the Main Board four messages come first, so the first
  // part is 1845.
  const int32_t first_number = low + static_cast<int32_t>(messages.size());
  // `next` is the position of the first line of `whole` not yet placed in a part.
  size_t next = 0;
  // A text with no lines produces no message at all, and `part` counts from 1.
  for (int32_t part = 1; next < whole.lines.size(); ++part) {
    MessageSpec message = whole;
    message.lines.clear();
    // Later parts spend two of their kMaxMessageLines lines on this header. The first part
    // therefore holds 60 text lines and each later one at most 58.
    if (part > 1) message.lines = {"(continued)", ""};
    while (next < whole.lines.size() &&
           message.lines.size() < static_cast<size_t>(kMaxMessageLines)) {
      message.lines.push_back(whole.lines[next++]);
    }
    // The part number goes into the subject before the cut to 25 characters. A subject already 25
    // characters or longer would lose it.
    message.subject = (whole.subject + " / " + std::to_string(part)).substr(0, 25);
    // Later parts point at the first part's number. Only the "(continued)" line keeps
    // MarkAnsweredMessages from marking the first part as answered.
    message.referenceNumber = part > 1 ? first_number : 0;
    messages.push_back(std::move(message));
  }
}

// The 73 lines are more than kMaxMessageLines, so the Main Board posts this text through
// AppendSplitPost.
std::vector<std::string> NewUserFaq() {
  return {
      "Harbor Light BBS - frequently asked questions",
      "=============================================",
      "",
      "Q: How do I move from one conference to another?",
      "A: Type J and the conference number at the main prompt, for example",
      "   J 1 for Support. J alone lists the conferences you may join.",
      "",
      "Q: How do I read only the messages I have not seen yet?",
      "A: R then S at the main prompt reads the new messages of the current",
      "   conference. TS (text scan) finds messages by a word in them.",
      "",
      "Q: What are the 'selected conferences'?",
      "A: The conferences you pick with the (S)elect command. New-mail scans",
      "   at logon and QWK packets only look at those, so select the ones you",
      "   care about and leave the others out.",
      "",
      "Q: Can I read mail off line?",
      "A: Yes. The (QWK) command builds a packet of your new messages that",
      "   readers like Blue Wave, OLX or SLMR can open. Upload your replies",
      "   as a .REP packet with the same command.",
      "",
      "Q: How much time do I get per call?",
      "A: New users get 30 minutes a day. After you are verified (usually",
      "   within two days) it is 60 minutes a day and 2 MB of downloads.",
      "",
      "Q: Why was my message marked private?",
      "A: Messages you send with R (receiver only) can only be read by the",
      "   addressee and the sysop. Everything else is public; please do not",
      "   post phone numbers or addresses in public messages.",
      "",
      "Q: What is the For Sale conference for?",
      "A: Anything legal that you own and want to sell or swap. Keep the",
      "   subject short (25 characters show in the list) and put the price",
      "   in it. Delete or mark the ad SOLD when it is gone.",
      "",
      "Q: Can I post in News?",
      "A: No, News is read-only. The sysop posts the weekly updates there;",
      "   answer them in the Main Board.",
      "",
      "Q: What is FidoNet?",
      "A: A network of thousands of bulletin boards that exchange mail every",
      "   night. Messages in the FidoNet Sysop conference travel to other",
      "   boards, so be polite and stay on topic: other sysops read them.",
      "",
      "Q: My download stops with 'too many errors'. What now?",
      "A: Turn on hardware flow control (RTS/CTS) in your terminal program",
      "   and in your modem's init string. See the Support conference for a",
      "   list of init strings for the common modems.",
      "",
      "Q: I forgot my password.",
      "A: Leave a comment to the sysop with your full name and phone number.",
      "   I will call you back before I reset it.",
      "",
      "Q: Which transfer protocol should I use?",
      "A: Zmodem, if your program has it. It resumes an interrupted transfer",
      "   and is the fastest on a clean line. Ymodem-G needs an error-",
      "   correcting modem; Xmodem is the last resort.",
      "",
      "Q: Can I upload shareware?",
      "A: Please do. Upload to file area 1 and describe the file in one line.",
      "   Uploads are checked for viruses before they are released, and you",
      "   get two minutes of download time for every minute of upload.",
      "",
      "Q: Are there other nodes?",
      "A: Line 1 (555-0142) is a Courier V.Everything, line 2 (555-0143) a",
      "   Sportster 28.8. Both take calls 24 hours a day, except Sunday",
      "   between 6 and 7 am when the nightly maintenance runs long.",
      "",
      "Q: Who runs this board?",
      "A: Dan Morgan, in Tacoma. The board is a hobby: there is no fee, but",
      "   donations to the phone bill are welcome.",
      "",
      "Last updated December 1996.",
  };
}

// The 80 lines go through AppendSplitPost in Programmers' Corner. They become a 60-line first part
// and a second part of 2 + 20 lines.
std::vector<std::string> CrcUnitListing() {
  return {
      "Several of you asked for the CRC routine I use in the upload checker.",
      "Here it is; it gives the same numbers as PKZIP.",
      "",
      "{ CRC32.PAS - table-driven CRC-32 for Turbo Pascal 6.0 and 7.0 }",
      "{ Public domain. Dan Morgan, Harbor Light BBS (1:343/51)       }",
      "",
      "unit Crc32;",
      "",
      "interface",
      "",
      "function UpdateCrc32(Crc: LongInt; var Buffer; Count: Word): LongInt;",
      "function FileCrc32(const FileName: string; var Crc: LongInt): Boolean;",
      "",
      "implementation",
      "",
      "var",
      "  CrcTable: array[0..255] of LongInt;",
      "",
      "procedure BuildTable;",
      "var",
      "  I, J: Integer;",
      "  Value: LongInt;",
      "begin",
      "  for I := 0 to 255 do",
      "  begin",
      "    Value := I;",
      "    for J := 1 to 8 do",
      "      if Odd(Value) then",
      "        Value := (Value shr 1) xor $EDB88320",
      "      else",
      "        Value := Value shr 1;",
      "    CrcTable[I] := Value;",
      "  end;",
      "end;",
      "",
      "function UpdateCrc32(Crc: LongInt; var Buffer; Count: Word): LongInt;",
      "type",
      "  ByteArray = array[0..65519] of Byte;",
      "var",
      "  Bytes: ByteArray absolute Buffer;",
      "  I: Word;",
      "begin",
      "  if Count > 0 then",
      "    for I := 0 to Count - 1 do",
      "      Crc := CrcTable[(Crc xor Bytes[I]) and $FF] xor (Crc shr 8);",
      "  UpdateCrc32 := Crc;",
      "end;",
      "",
      "function FileCrc32(const FileName: string; var Crc: LongInt): Boolean;",
      "var",
      "  F: file;",
      "  Buffer: array[1..4096] of Byte;",
      "  Got: Word;",
      "begin",
      "  FileCrc32 := False;",
      "  Assign(F, FileName);",
      "  {$I-} Reset(F, 1); {$I+}",
      "  if IOResult <> 0 then Exit;",
      "  Crc := $FFFFFFFF;",
      "  repeat",
      "    BlockRead(F, Buffer, SizeOf(Buffer), Got);",
      "    Crc := UpdateCrc32(Crc, Buffer, Got);",
      "  until Got = 0;",
      "  Close(F);",
      "  Crc := not Crc;",
      "  FileCrc32 := True;",
      "end;",
      "",
      "begin",
      "  BuildTable;",
      "end.",
      "",
      "Use it like this:",
      "",
      "  if FileCrc32('PCB1522.ZIP', Crc) then",
      "    WriteLn(HexLong(Crc))",
      "",
      "HexLong is left as an exercise for the reader. :-)",
      "",
      "Dan",
  };
}

// Each Reply's number is kMainBoardLow plus the position of the message it answers. Adding,
// removing or reordering messages above a reply shifts that position. MarkAnsweredMessages would
// then mark the wrong message, or throw if the number falls outside the list.
std::vector<MessageSpec> MainBoardMessages() {
  std::vector<MessageSpec> messages = {
      Post("DAN MORGAN", "ALL", "Welcome to Harbor Light!", "12-02-96", "19:05",
           {"Hello everyone, and welcome to the new Harbor Light BBS!", "",
            "After three years on a single node we have finally moved to PCBoard",
            "15.22, with a US Robotics Courier V.Everything on line 1 and a",
            "Sportster 28.8 on line 2. Please take a minute to look around:", "",
            "  - Support is the place for questions about the board or your modem.",
            "  - For Sale is open to everyone: keep ads short, one item each.",
            "  - News is read-only; I post the weekly updates there.",
            "  - Programmers' Corner is for Pascal, C and assembler talk.", "",
            "If something does not work, leave a comment to the sysop with (C)",
            "at the main prompt.", "", "Dan Morgan, your sysop"}),
      Reply(Post("MARY SMITH", "DAN MORGAN", "Welcome to Harbor Light!", "12-02-96", "21:40",
                 {"Congratulations on the move, Dan! The new menus look great.",
                  "Downloads are much faster than last week, too: I got 1,650 cps",
                  "on a 14.4 connection tonight.", "", "Mary"}),
            kMainBoardLow, kRead),
      Post("JOHN DOE", "ALL", "Anyone going to swap meet", "12-04-96", "18:22",
           {"The computer swap meet at the county fairgrounds is on Saturday the",
            "14th. I am looking for a cheap 1.2 MB floppy drive and maybe a used",
            "SVGA monitor. Anyone else going? We could share a ride from the east", "side.", "",
            "John"}),
      Reply(Post("TOM SANDERS", "JOHN DOE", "Anyone going to swap meet", "12-05-96", "07:55",
                 {"I'll be there, John. I can pick you up around 8 if you want, the",
                  "good stuff is gone by 10. I have a spare 1.2 MB drive in a box",
                  "somewhere, you can have it for five bucks.", "", "Tom"}),
            kMainBoardLow + 2, kRead),
  };
  // The FAQ's 73 lines become two parts. Number 1845 holds 60 lines; number 1846 holds
  // "(continued)", an empty line and the last 13 lines. The posts after it therefore start at
  // kMainBoardLow + 6.
  AppendSplitPost(messages, kMainBoardLow,
                  Post("DAN MORGAN", "ALL", "NEW USER FAQ", "12-09-96", "22:10", NewUserFaq()));
  messages.push_back(
      Post("SUSAN TAYLOR", "ALL", "Movie night at the Rialto", "12-16-96", "12:31",
           {"The Rialto is showing the original Star Wars trilogy on the big screen",
            "the weekend before Christmas. A few of us from the board are going to",
            "the Saturday 7 pm show. Reply here if you want to come along, I'll hold", "seats.", "",
            "Susan"}));
  // The post it answers is position 6, or 1847, which comes right after the two FAQ parts.
  messages.push_back(
      Reply(Post("BOB WILLIAMS", "SUSAN TAYLOR", "Movie night at the Rialto", "12-17-96", "20:02",
                 {"Count me in, and my brother too if there are still seats.",
                  "We'll bring the popcorn :-)", "", "Bob"}),
            kMainBoardLow + 6, kRead));
  messages.push_back(Post(
      "LINDA NGUYEN", "ALL", "Hello from a new user", "01-06-97", "10:14",
      {"Hi all, I just found this board through the list at the library.",
       "I am new to modems (my son set everything up) so please be",
       "patient with me. Is there a place for recipes or a cooking", "conference?", "", "Linda"}));
  messages.push_back(
      Reply(Post("DAN MORGAN", "LINDA NGUYEN", "Hello from a new user", "01-06-97", "23:48",
                 {"Welcome aboard, Linda! No cooking conference yet, but if a few people",
                  "ask for one I'll add it. Read the NEW USER FAQ in this conference",
                  "first, it answers most questions about getting around.", "", "Dan"}),
            kMainBoardLow + 8));
  messages.push_back(Post("MARY SMITH", "ALL", "Year 2000: should we care", "01-12-97", "16:20",
                          {"My office is starting a 'Year 2000' project. Apparently lots of",
                           "programs store the year with two digits. Will our BBS still work on",
                           "1 January 2000? Seems a long way off, but I am curious.", "", "Mary"}));
  messages.push_back(
      Reply(Post("DAN MORGAN", "MARY SMITH", "Year 2000: should we care", "01-13-97", "06:58",
                 {"Good question, Mary. The message dates on the board have two-digit",
                  "years, so 01-01-00 will sort before 12-31-99 in a few places. I will",
                  "ask the PCBoard folks about it and post what I find in News.", "", "Dan"}),
            kMainBoardLow + 10));
  // No reply follows this private message, so it keeps '*' after MarkAnsweredMessages.
  MessageSpec chat = Post("TOM SANDERS", "DAN MORGAN", "Download limit", "01-20-97", "09:03",
                          {"Dan, I paged you for chat last night around 11 but you must have",
                           "been asleep. Could you raise my download limit for the weekend? I",
                           "want to grab the new Slackware disks from the file area.", "", "Tom"});
  chat.status = '*';
  messages.push_back(chat);
  // The subject field holds only the first 25 characters. The SUBJECT extended header below
  // carries the full subject.
  MessageSpec lotus = Post("JOHN DOE", "ALL", "Looking for Lotus 1-2-3 r", "01-24-97", "21:17",
                           {"Looking for the printed manual of Lotus 1-2-3 release 2.4 (the DOS",
                            "one). Mine got water damaged. Will pay for shipping or pick it up",
                            "in town.", "", "John"});
  lotus.extendedHeaders = {
      {.function = "SUBJECT", .description = "Looking for Lotus 1-2-3 release 2.4 manual"}};
  messages.push_back(lotus);
  // The list has 14 messages, numbered 1841 to 1854. MaxSampleBulkMessages and main_high both
  // depend on this count.
  return messages;
}

// Numbers run from kSupportLow = 312. The replies refer to 312, 315 and 317, which are positions
// 0, 3 and 5.
std::vector<MessageSpec> SupportMessages() {
  std::vector<MessageSpec> messages = {
      Post("LINDA NGUYEN", "DAN MORGAN", "Can't download files", "01-07-97", "14:02",
           {"Every time I try to download a file the transfer stops after a few",
            "seconds with 'too many errors'. I am using Telix with Zmodem. What",
            "am I doing wrong?", "", "Linda"}),
      Reply(Post("DAN MORGAN", "LINDA NGUYEN", "Can't download files", "01-07-97", "22:30",
                 {"Linda, that is almost always flow control. In Telix go to the",
                  "Options menu, Terminal options, and set flow control to RTS/CTS;",
                  "then make sure your modem's init string has &K3 (or &H1&R2 on a",
                  "US Robotics). I am posting a list of init strings for the common",
                  "modems here in Support.", "", "Dan"}),
            kSupportLow),
  };
  MessageSpec modems =
      Post("DAN MORGAN", "ALL", "Modem init strings", "01-08-97", "07:41",
           {"Here is the list of init strings I promised. Download the",
            "attached file after reading this message, or find MODEMS.TXT", "in file area 3.", "",
            "If your modem is missing from the list, post the make and model",
            "here and I will add it.", "", "Dan"});
  // The size in the description is taken from SampleAttachmentContent. That keeps the header in
  // step with the file BuildSampleBbs writes under the stored name.
  modems.extendedHeaders = {{.function = "ATTACH",
                             .description = std::string(kSampleAttachmentName) + " (" +
                                            std::to_string(SampleAttachmentContent().size()) +
                                            ") " + std::string(kSampleStoredAttachment)}};
  messages.push_back(modems);
  messages.push_back(
      Post("MARY SMITH", "DAN MORGAN", "Busy signal after 10 pm", "01-15-97", "23:05",
           {"Dan, line 1 has been busy every night after 10 for a week now.",
            "Is somebody camping on it, or is the modem stuck off hook?", "", "Mary"}));
  messages.push_back(
      Reply(Post("DAN MORGAN", "MARY SMITH", "Busy signal after 10 pm", "01-16-97", "07:20",
                 {"Stuck off hook: the Courier did not answer after the nightly event.",
                  "I moved the event to 4 am and added a modem reset to it. Thanks for",
                  "telling me!", "", "Dan"}),
            kSupportLow + 3, kRead));
  messages.push_back(Post("TOM SANDERS", "ALL", "QWK packets", "01-22-97", "19:44",
                          {"Does the board support offline mail readers? I would like to read",
                           "the FidoNet echoes in Blue Wave instead of on line.", "", "Tom"}));
  messages.push_back(
      Reply(Post("DAN MORGAN", "TOM SANDERS", "QWK packets", "01-22-97", "21:09",
                 {"Yes: (QWK) at the main prompt. Select the conferences you want with",
                  "(S) first: the packet, HARBOR.QWK, only holds the ones you have",
                  "selected for scanning.", "", kSysopSignature}),
            kSupportLow + 5, kRead));
  // This is marked private ('*') and has no reply, so it stays private and unread.
  MessageSpec password = Post(
      "BOB WILLIAMS", "DAN MORGAN", "Password reset", "01-30-97", "18:37",
      {"Dan, my wife changed the password on our account and forgot it.",
       "Can you reset it? Call me at home if you need to check it's", "really me.", "", "Bob"});
  password.status = '*';
  messages.push_back(password);
  // A bulletin in colour, as the sysop writes one: a white-on-blue title
  // bar, yellow headings, and grey (@X07) again after each coloured part.
  messages.push_back(Post(
      "DAN MORGAN", "ALL", "Support hours and rules", "02-01-97", "10:05",
      {"@X1F               Harbor Light BBS - how Support works               @X07", "",
       "@X0EWhen to expect an answer@X07",
       "  Questions here are answered within a day, most of them the same",
       "  evening. Messages you mark @X0Creceiver only@X07 are read by me alone.", "",
       "@X0EBefore you post@X07", "  @X0A*@X07 Read the @X0BNEW USER FAQ@X07 in the Main Board.",
       "  @X0A*@X07 Name your modem, its init string and the speed you connect at.",
       "  @X0A*@X07 Copy the exact words of the error your program shows.", "",
       "@X8FUrgent?@X07 Page me with (O) between 7 am and 10 pm.", "", kSysopSignature}));
  // Support ends at 320 here. SampleBbsSpec takes this as the users' reference point before the
  // two private messages are appended.
  return messages;
}

// Support's private messages posted since the users' last visits: a
// receiver-only answer to a user, and a message its sender protected with a
// password. An export shows each only to whom it is for.
void AppendNewPrivateSupportMessages(std::vector<MessageSpec>& messages) {
  MessageSpec account = Post("DAN MORGAN", "MARY SMITH", "Your account", "02-02-97", "09:12",
                             {"Mary, I moved your account to the 28.8 line and raised your daily",
                              "download limit to 3 MB as we discussed. Your new node password is",
                              "in the letter I mailed you on Friday.", "", kSysopSignature});
  account.status = '*';
  messages.push_back(account);
  MessageSpec phone =
      Post("LINDA NGUYEN", "DAN MORGAN", "My new phone number", "02-02-97", "11:41",
           {"Dan, we moved and I have a new phone number: 206-555-0190. Please",
            "keep it off the board, I only want you to have it for the callback.", "", "Linda"});
  // This status and the password field go together as this message's protection. The other private
  // messages here use '*' without a password.
  phone.status = '%';
  phone.password = "TULIP";
  messages.push_back(phone);
}

// Every reply refers to kFidoSysopLow plus the position of the message it answers. The extended
// headers below are also set by position, so the order of the list must not change.
std::vector<MessageSpec> FidoSysopMessages() {
  // The full subject is longer than the 25-character subject field. The messages carry
  // routing.substr(0, 25) as their subject and the whole text in a SUBJECT extended header.
  const std::string routing = "Echomail routing changes effective in February";
  std::vector<MessageSpec> messages = {
      Post("RICHARD HALL", "ALL", "Nodelist day 346", "12-12-96", "02:16",
           {"Nodelist segment for net 343 went out tonight, a day late. Two new",
            "nodes, one down: 1:343/12 has been unreachable for three weeks and", "is marked Down.",
            "", "--- Squish v1.11", " * Origin: Lighthouse Point BBS - Seattle (1:343/27)"}),
      Reply(Post("DAN MORGAN", "RICHARD HALL", "Nodelist day 346", "12-12-96", "19:22",
                 {"Thanks Richard. Harbor Light polled fine at 3 am and got it. Could",
                  "you change our listing to show V34 now? The flags still say HST", "only.", "",
                  "--- PCBoard (R) v15.22", " * Origin: Harbor Light BBS - Tacoma (1:343/51)"}),
            kFidoSysopLow),
      Post("KAREN DELGADO", "ALL SYSOPS OF NET 343 AND THE REGION 17 COORDINATORS",
           routing.substr(0, 25), "01-18-97", "11:03",
           {"Starting February 1st the net 343 echomail hub moves from 1:343/1 to",
            "1:343/40. Please change your routing files before then; the old hub",
            "will keep tossing mail for one more week and then stop.", "", "Karen", "",
            "--- FrontDoor 2.12", " * Origin: Puget Sound Echo Hub (1:343/40)"}),
      Reply(
          Post("DAN MORGAN", "KAREN DELGADO", routing.substr(0, 25), "01-19-97", "00:12",
               {"Done here, Karen. Harbor Light routes through /40 as of tonight's", "mail event.",
                "", "--- PCBoard (R) v15.22", " * Origin: Harbor Light BBS - Tacoma (1:343/51)"}),
          kFidoSysopLow + 2),
      Post("PETER JOHANSSON", "ALL", "PCBoard 15.3 beta", "01-27-97", "15:50",
           {"Has anyone here been accepted into the 15.3 beta? I hear it brings",
            "native Internet e-mail and newsgroups. Curious how stable it is.", "",
            "--- PCBoard (R) v15.22", " * Origin: Nordic Lights (1:343/88)"}),
      Reply(Post("DAN MORGAN", "PETER JOHANSSON", "PCBoard 15.3 beta", "01-27-97", "22:41",
                 {"Not me, Peter. I will wait for the release; one upgrade a winter",
                  "is enough for my nerves.", "", "--- PCBoard (R) v15.22",
                  " * Origin: Harbor Light BBS - Tacoma (1:343/51)"}),
            kFidoSysopLow + 4),
  };
  // Positions 2 and 3 are the hub announcement and its answer. The announcement also repeats its
  // long addressee in a TO header.
  messages[2].extendedHeaders = {
      {.function = "SUBJECT", .description = routing},
      {.function = "TO", .description = "ALL SYSOPS OF NET 343 AND THE REGION 17 COORDINATORS"}};
  messages[3].extendedHeaders = {{.function = "SUBJECT", .description = routing}};
  // Every message in this conference is flagged as echomail, to match the conference's echoMail
  // and forceEcho settings.
  for (MessageSpec& message : messages) message.echo = true;
  return messages;
}

// The one reply refers to number 1, the first ad. Its addressee is "ALL", so the ad is marked
// answered but not read.
std::vector<MessageSpec> ForSaleMessages() {
  return {
      Post("MARY SMITH", "ALL", "Zoom 14.4 modem, $60", "01-09-97", "20:15",
           {"Zoom 14.4 external fax/modem with box and manual, works fine. $60 or",
            "best offer. I upgraded to a 28.8.", "", "Mary"}),
      Post("JOHN DOE", "ALL", "WTB: 1.2 MB floppy drive", "01-10-97", "08:02",
           {"Wanted: a 5.25 inch 1.2 MB floppy drive, must work. Tom's fell", "through. $10.", "",
            "John"}),
      Reply(Post("TOM SANDERS", "MARY SMITH", "Zoom 14.4 modem, $60", "01-11-97", "13:27",
                 {"Is the Zoom still available? I could use it for my son's computer.",
                  "Would $50 do?", "", "Tom"}),
            1, kRead),
      Post("BOB WILLIAMS", "ALL", "486DX2-66 system, $650", "01-21-97", "17:59",
           {"486DX2-66, 8 MB RAM, 340 MB hard disk, 1 MB VLB video, 14 inch",
            "monitor, DOS 6.22 and Windows 3.11 installed. $650, you pick it up.", "", "Bob"}),
      Post("LINDA NGUYEN", "ALL", "Singer sewing machine", "02-02-97", "11:36",
           {"Singer sewing machine in its cabinet, barely used. $80. You will need",
            "a helper to carry it.", "", "Linda"}),
  };
}

// None of these messages answers another, so MarkAnsweredMessages leaves News unchanged.
std::vector<MessageSpec> NewsMessages() {
  return {
      Post("DAN MORGAN", "ALL", "System news - December", "12-01-96", "18:00",
           {"The move to PCBoard is done. Your old messages and files came along;",
            "your passwords did too. Tell me if anything looks wrong.", "",
            "The board will be down on the 8th from 9 to noon for a new hard disk."}),
      Post(
          "DAN MORGAN", "ALL", "Year 2000 follow-up", "01-20-97", "18:00",
          {"As promised in the Main Board: the PCBoard folks say the 15.x line",
           "will get an update well before the year 2000. Until then, nothing to", "worry about."}),
      Post("DAN MORGAN", "ALL", "Down Sunday morning", "01-25-97", "18:00",
           {"The board will be down this Sunday from 6 to 9 am while the phone",
            "company moves line 2 to the new jack. Line 1 stays up."}),
      Post("DAN MORGAN", "ALL", "New CD-ROM on line", "02-01-97", "18:00",
           {"The Simtel CD-ROM of December 1996 is on line as file areas 20 to 45.",
            "Enjoy, and keep an eye on your download ratio."}),
  };
}

// The list holds the question (77), the answer (78), the two CRC parts (79 and 80) and a reply to
// 79. High gives 81.
std::vector<MessageSpec> ProgrammersMessages() {
  std::vector<MessageSpec> messages = {
      Post("TOM SANDERS", "ALL", "Fast line counting in C", "01-14-97", "22:05",
           {"What is the fastest way to count the lines of a big text file in",
            "Borland C? fgets() in a loop takes ages on a 2 MB file.", "", "Tom"}),
      Reply(Post("JOHN DOE", "TOM SANDERS", "Fast line counting in C", "01-15-97", "07:30",
                 {"Read it in 32 KB blocks with read() and count the '\\n' bytes with",
                  "memchr(). On my 486 that is ten times faster than fgets().", "", "John"}),
            kProgrammersLow, kRead),
  };
  AppendSplitPost(
      messages, kProgrammersLow,
      Post("DAN MORGAN", "ALL", "Pascal unit: CRC-32", "01-28-97", "23:55", CrcUnitListing()));
  // The number 79 is the listing's first part. Its addressee is "ALL", so it gets 'R' and the
  // reply's date but keeps its status.
  messages.push_back(
      Reply(Post("BOB WILLIAMS", "DAN MORGAN", "Pascal unit: CRC-32", "01-29-97", "19:12",
                 {"Compiled fine under TP 7.0 and matches PKZIP on every file I",
                  "tried. Thanks, Dan!", "", "Bob"}),
            kProgrammersLow + 2));
  return messages;
}

// The writers of the bulk messages; message k goes from kBulkNames[k % 5] to
// kBulkNames[(k + 2) % 5].
constexpr const char* kBulkNames[] = {"MARY SMITH", "JOHN DOE", "SUSAN TAYLOR", "TOM SANDERS",
                                      "BOB WILLIAMS"};
// The addressee of message k, (k + 2) % 5, repeats every five messages. SampleBbsSpec uses this to
// mark each addressee only once.
constexpr int32_t kBulkWriters = 5;

// "mm-dd-yy" and "hh:mm" of minute `m` after the start of 25 January 1997,
// up to the end of 2 February.
std::pair<std::string, std::string> BulkDateTime(int64_t m) {
  // Writes a value from 0 to 99 as two digits, for example 7 as "07". Larger values would not fit.
  const auto two = [](int64_t value) {
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
  };
  // Days 0 to 6 are 25 to 31 January, and days 7 and 8 are 1 and 2 February.
  const int64_t day = m / (24 * 60);  // 0 to 8
  // For example, m = 9240 gives day 6, so the date is "01-31-97" and the time is "10:00". The
  // value m = 12840 gives "02-02-97" and "22:00".
  const std::string date = day < 7 ? "01-" + two(25 + day) + "-97" : "02-" + two(day - 6) + "-97";
  return {date, two(m % (24 * 60) / 60) + ":" + two(m % 60)};
}

// Messages made from a few stock texts, for a base that takes a while to
// export: written after the Main Board's own, from the morning of 25 January
// 1997 to the evening of 2 February, in number order at times that vary
// from one to the next (neighbours may share a minute in a large bulk).
void AppendBulkMessages(std::vector<MessageSpec>& messages, int32_t count) {
  static const char* const kSubjects[] = {"Weekend weather", "Modem settings", "Swap meet",
                                          "Game night", "Backup tapes"};
  // Minutes are counted from midnight at the start of 25 January, as BulkDateTime expects.
  constexpr int64_t kFirstMinute = 6 * 60;                // 01-25-97 06:00
  constexpr int64_t kLastMinute = 8 * 24 * 60 + 22 * 60;  // 02-02-97 22:00
  for (int32_t k = 0; k < count; ++k) {
    // Message k falls in the k-th of `count` equal slices of the span, at a
    // place in it that varies from message to message.
    uint32_t mixed = static_cast<uint32_t>(k) * 2654435761u;
    // The unsigned multiplications wrap modulo 2^32, which the language defines. The shifts and
    // xors spread k's bits into the low digits that `% 1000` keeps.
    mixed = (mixed ^ (mixed >> 15)) * 2246822519u;
    // `place` lies between k * 1000 and k * 1000 + 999, so it grows with k. Message 0 always gets
    // 0, because every step maps 0 to 0.
    const int64_t place = int64_t{k} * 1000 + (mixed ^ (mixed >> 13)) % 1000;
    // The minute is 360 + place * 12480 / (count * 1000). It never falls as k grows, and it stays
    // below kLastMinute. Message 0 is always at 06:00 on 01-25-97, and integer division can give
    // neighbours the same minute.
    const auto [date, time] =
        BulkDateTime(kFirstMinute + place * (kLastMinute - kFirstMinute) / (int64_t{count} * 1000));
    // Writer, addressee and subject all cycle with k % 5. The text names the message's place in
    // the bulk, counting from 1.
    messages.push_back(Post(
        kBulkNames[k % kBulkWriters], kBulkNames[(k + 2) % kBulkWriters], kSubjects[k % 5], date,
        time,
        {"Message " + std::to_string(k + 1) + " of a long thread.",
         "The quick brown fox jumps over the lazy dog, twice.", "", kBulkNames[k % kBulkWriters]}));
  }
}

// Returns the last message number of a conference. An empty one gives lowMessageNumber - 1.
int32_t High(const ConferenceSpec& conference) {
  return conference.lowMessageNumber + static_cast<int32_t>(conference.messages.size()) - 1;
}

}  // namespace

// Lines end in CR LF. The byte count appears in the ATTACH header of Support's modem message, so
// any change here changes that header too.
std::string SampleAttachmentContent() {
  return "Modem init strings for Harbor Light BBS (January 1997)\r\n"
         "\r\n"
         "US Robotics Courier V.Everything   AT&F1&C1&D2&H1&R2S0=0\r\n"
         "US Robotics Sportster 28.8         AT&F1&C1&D2&H1&R2&B1\r\n"
         "Zoom 14.4 / 28.8                   AT&F&C1&D2&K3W2\r\n"
         "Hayes Optima 288                   AT&F&C1&D2&K3&Q5\r\n"
         "Practical Peripherals PM14400FXMT  AT&F&C1&D2&K3&Q5S95=44\r\n"
         "Supra FaxModem 288                 AT&F2&C1&D2\\N3%C1\r\n";
}

// The Main Board's index holds its 14 own messages plus the bulk, so the bulk may fill whatever
// kMaxIndexRecords leaves. Each call builds the whole Main Board list again to count it.
int32_t MaxSampleBulkMessages() {
  return static_cast<int32_t>(kMaxIndexRecords) - static_cast<int32_t>(MainBoardMessages().size());
}

BbsSpec SampleBbsSpec(int32_t bulkMessages) {
  // Zero is allowed and adds no bulk. The error message gets the Main Board's own count back as
  // kMaxIndexRecords minus this maximum.
  if (bulkMessages < 0 || bulkMessages > MaxSampleBulkMessages()) {
    throw std::invalid_argument(
        std::to_string(bulkMessages) + " bulk messages: the Main Board's index holds its own " +
        std::to_string(kMaxIndexRecords - MaxSampleBulkMessages()) + " messages and at most " +
        std::to_string(kMaxIndexRecords) + " records in all");
  }
  // Every message base is a DOS path under C:\PCB\MAIN\, for example C:\PCB\MAIN\MSGS.
  auto base = [](const char* name) { return std::string("C:\\PCB\\MAIN\\") + name; };
  std::vector<MessageSpec> main_board = MainBoardMessages();
  // This is taken before the bulk is appended, giving 1841 + 14 - 1 = 1854. The users' pointers
  // stop at or below it, so every bulk message is new to all of them.
  const int32_t main_high = kMainBoardLow + static_cast<int32_t>(main_board.size()) - 1;
  AppendBulkMessages(main_board, bulkMessages);
  std::vector<MessageSpec> support_messages = SupportMessages();
  // The users' pointers stand below the private messages, new to everyone.
  const int32_t support = kSupportLow + static_cast<int32_t>(support_messages.size()) - 1;
  // The two private messages become 321 and 322, above every user's Support pointer.
  AppendNewPrivateSupportMessages(support_messages);

  // Conferences are numbered by position. The empty entry keeps number 5 free so that Programmers'
  // Corner is 6, which the users' flag sets, last-read lists and the kSample constants rely on.
  BbsSpec spec{
      .conferences =
          {
              {.name = "Main Board",
               .messageBaseField = base("MSGS"),
               .messages = main_board,
               .lowMessageNumber = kMainBoardLow},
              {.name = "Support",
               .messageBaseField = base("SUPPORT"),
               .messages = support_messages,
               .lowMessageNumber = kSupportLow},
              {.name = "FidoNet Sysop",
               .messageBaseField = base("FIDOSYS"),
               .echoMail = 1,
               .forceEcho = 1,
               .longToNames = 1,
               .messages = FidoSysopMessages(),
               .lowMessageNumber = kFidoSysopLow},
              {.name = "For Sale",
               .messageBaseField = base("FORSALE"),
               .conferenceType = 1,
               .messages = ForSaleMessages()},
              {.name = "News",
               .messageBaseField = base("NEWS"),
               .readOnly = 1,
               .messages = NewsMessages()},
              {},
              // The name's first 13 characters and a NUL, the rest beside.
              {.name = "Programmers' ",
               .nameContinuation = "Corner",
               .messageBaseField = base("PROGRAM"),
               .messages = ProgrammersMessages(),
               .lowMessageNumber = kProgrammersLow},
          },
      .maxMessageLines = kMaxMessageLines,
      .drive = 'C',
      .diskNames = NameCase::kCapitalized,
      .boardName = "Harbor Light BBS",
      .qwkPacketName = "HARBOR",
  };
  // This must run after the bulk and private messages are in place and the lists have been moved
  // into the spec. A reply whose number falls outside its conference throws std::logic_error here.
  for (ConferenceSpec& conference : spec.conferences) {
    MarkAnsweredMessages(conference.messages, conference.lowMessageNumber);
  }

  // The kSample indices pick the conferences by their position in the list above.
  const std::vector<ConferenceSpec>& c = spec.conferences;
  const int32_t fido = High(c[kSampleFidoSysop]);
  const int32_t for_sale = High(c[kSampleForSale]);
  const int32_t news = High(c[kSampleNews]);
  const int32_t programmers = High(c[kSampleProgrammers]);
  // These are the numbers of the conferences that exist, leaving out the empty entry 5. Several
  // users get them as their flag sets 3 and 5.
  const std::vector<int32_t> defined = {0, 1, 2, 3, 4, 6};
  // Mary and Linda have mail waiting (flag set 1), which the BBS also marks in
  // the flags byte.
  spec.users = {
      {.name = "DAN MORGAN",
       .flagSet3 = defined,
       .flagSet5 = defined,
       .lastRead = {{0, main_high - 2},
                    {1, support - 1},
                    {2, fido},
                    {3, for_sale},
                    {4, news},
                    {6, programmers}},
       .profile = {.phone = "206-555-0142",
                   .lastDateOn = "970202",
                   .lastTimeOn = "23:10",
                   .securityLevel = 110,
                   .timesOn = 1207,
                   .uploads = 341,
                   .downloads = 52,
                   .bytesUploaded = 48213504,
                   .bytesDownloaded = 7340032,
                   .comment = "Sysop",
                   .messagesRead = 2210,
                   .messagesLeft = 388}},
      {.name = "MARY SMITH",
       .flagSet1 = {0},
       .flagSet3 = defined,
       .flagSet5 = {0, 1, 3, 4},
       .lastRead = {{0, main_high - 5}, {1, support - 2}, {3, for_sale}, {4, news - 2}},
       .flags = UserRecord::kFlagHasMail,
       .profile = {.phone = "206-555-0187",
                   .lastDateOn = "970131",
                   .lastTimeOn = "21:45",
                   .securityLevel = 30,
                   .timesOn = 164,
                   .uploads = 12,
                   .downloads = 97,
                   .bytesUploaded = 1572864,
                   .bytesDownloaded = 15204352,
                   .comment = "Works at the county office",
                   .messagesRead = 412,
                   .messagesLeft = 37}},
      {.name = "JOHN DOE",
       .flagSet3 = defined,
       .flagSet5 = {0, 3, 6},
       .lastRead = {{0, main_high}, {3, for_sale}, {6, programmers}},
       .profile = {.city = "PUYALLUP, WA",
                   .phone = "206-555-0119",
                   .lastDateOn = "970201",
                   .lastTimeOn = "08:02",
                   .securityLevel = 30,
                   .timesOn = 88,
                   .uploads = 3,
                   .downloads = 41,
                   .bytesUploaded = 524288,
                   .bytesDownloaded = 6815744,
                   .lastConference = 6,
                   .messagesRead = 190,
                   .messagesLeft = 14}},
      {.name = "SUSAN TAYLOR",
       .flagSet3 = {0, 2, 3, 4, 6},
       .flagSet4 = {1},
       .flagSet5 = {0, 3},
       .lastRead = {{0, main_high - 6}, {3, 2}},
       .profile = {.phone = "206-555-0164",
                   .lastDateOn = "970128",
                   .lastTimeOn = "12:40",
                   .timesOn = 37,
                   .downloads = 9,
                   .bytesDownloaded = 1048576,
                   .messagesRead = 66,
                   .messagesLeft = 3}},
      {.name = "TOM SANDERS",
       .flagSet3 = defined,
       .flagSet5 = {0, 1, 3, 6},
       .lastRead = {{0, main_high - 10}, {1, support - 2}, {3, 4}, {6, programmers}},
       .profile = {.city = "FEDERAL WAY, WA",
                   .phone = "206-555-0133",
                   .lastDateOn = "970130",
                   .lastTimeOn = "19:50",
                   .securityLevel = 30,
                   .timesOn = 121,
                   .uploads = 7,
                   .downloads = 63,
                   .bytesUploaded = 2097152,
                   .bytesDownloaded = 9437184,
                   .lastConference = 1,
                   .messagesRead = 305,
                   .messagesLeft = 21}},
      {.name = "LINDA NGUYEN",
       .flagSet1 = {0, 1},
       .flagSet3 = defined,
       .flagSet5 = {0, 1, 3, 4},
       .flags = UserRecord::kFlagHasMail,
       .profile = {.phone = "206-555-0171",
                   .lastDateOn = "970202",
                   .lastTimeOn = "11:36",
                   .securityLevel = 10,
                   .timesOn = 4,
                   .messagesLeft = 3}},
      {.name = "BOB WILLIAMS",
       .flagSet3 = defined,
       .flagSet5 = {0, 1, 3, 6},
       .lastRead = {{0, main_high - 1}, {1, support - 1}, {3, for_sale}, {6, programmers - 1}},
       .profile = {.city = "GIG HARBOR, WA",
                   .phone = "206-555-0158",
                   .lastDateOn = "970130",
                   .lastTimeOn = "18:37",
                   .securityLevel = 30,
                   .timesOn = 52,
                   .uploads = 1,
                   .downloads = 18,
                   .bytesUploaded = 262144,
                   .bytesDownloaded = 3145728,
                   .messagesRead = 133,
                   .messagesLeft = 11}},
  };
  // Each user the bulk writes to is marked as an import marks an addressee:
  // mail waiting in the Main Board, and the record's "has mail" and
  // "changed" bits.
  for (int32_t k = 0; k < std::min(bulkMessages, kBulkWriters); ++k) {
    // Looping to min(bulkMessages, 5) visits each distinct addressee once. For example, three bulk
    // messages reach kBulkNames[2], [3] and [4], and no user is touched when there is no bulk.
    for (UserSpec& user : spec.users) {
      if (user.name != kBulkNames[(k + 2) % kBulkWriters]) continue;
      // A user who already has mail in the Main Board keeps a single entry for it.
      if (std::find(user.flagSet1.begin(), user.flagSet1.end(), kSampleMainBoard) ==
          user.flagSet1.end()) {
        user.flagSet1.push_back(kSampleMainBoard);
      }
      // The bitwise or works on int, so the result is cast back to the byte-wide flags field.
      user.flags =
          static_cast<uint8_t>(user.flags | UserRecord::kFlagHasMail | UserRecord::kFlagChanged);
    }
  }
  // The board's caller count: every call of its users, none of whom has
  // been packed away.
  for (const UserSpec& user : spec.users) {
    // The seven users' timesOn add 1673 to the Main Board's callers field.
    spec.conferences[kSampleMainBoard].callers += user.profile.timesOn;
  }
  return spec;
}

std::unique_ptr<BbsTree> BuildSampleBbs(const std::string& root, int32_t bulkMessages) {
  // SampleBbsSpec throws std::invalid_argument before anything is built when bulkMessages is out
  // of range. The caller owns the returned tree.
  auto tree = std::make_unique<BbsTree>(root, SampleBbsSpec(bulkMessages));
  WriteHostFile(
      tree->HostPathOf(tree->BbsPath("PCB\\ATTACH\\") + std::string(kSampleStoredAttachment)),
      SampleAttachmentContent());
  return tree;
}

}  // namespace quill

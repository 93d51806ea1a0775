// The evaluation inspection: a FEN evaluated as the engine's root evaluates it before a search,
// field by field. The expected values are worked out by hand from the evaluation rules.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "tests/game/game_test_setup.h"
#include "tools/eval_inspect_report.h"

namespace korvel {
namespace {

struct Case {
  const char* fen;
  // PieceSquareScore, PositionalScore, PawnThreatScore, PawnStructureScore, DoubledPawnScore,
  // PassedPawnScore, EscortedPassers, KingPlaceWhite, KingPlaceBlack, KingDangerWhite,
  // KingDangerBlack, WeightedSum, MaterialWhite, MaterialBlack, Score.
  std::int32_t values[15];
};

const Case Cases[] = {
    // Everything cancels but the knights, bishops and queens; neither side is castling-ready.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {6, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3850, 3850, 1}},
    // A lone loose passer on e5 that the king on e7 stops: light loose table 51, pawn-race
    // distance 2 (+32), isolated and unopposed (-6 - 12) plus the pawn table 14, kings at four
    // times their end tables (d4 7, e7 3). The pawn ending adds half a pawn, one pawn caps the
    // lead at S - 50, and with no black pieces the lead is doubled up to 350: 99 + 95 -> 541.
    {"8/4k3/8/4P3/3K4/8/8/8 w - - 0 1", {0, 32, 0, -4, 0, 51, 0, 28, 12, 0, 0, 99, 95, 0, 541}},
    // Black to move, so the board is read mirrored: the engine's rook stands on the stored
    // seventh rank (table 40, open file 20) against the opponent's on the open d-file (-20) with
    // rank freedom RookCentreBonus[4] (-24); the pawn races cancel; the kings count twice their
    // end tables against a lone rook; a rook ending is pulled to max(S - 20, S / 4): 16 -> 4.
    {"6k1/5ppp/8/8/8/8/3r1PPP/3R2K1 b - - 0 1",
     {40, -24, 0, 0, 0, 0, 0, -4, -4, 0, 0, 16, 765, 765, 4}},
};

const char* const FieldNames[15] = {"PieceSquareScore",   "PositionalScore",  "PawnThreatScore",
                                    "PawnStructureScore", "DoubledPawnScore", "PassedPawnScore",
                                    "EscortedPassers",    "KingPlaceWhite",   "KingPlaceBlack",
                                    "KingDangerWhite",    "KingDangerBlack",  "WeightedSum",
                                    "MaterialWhite",      "MaterialBlack",    "Score"};

class EvalInspectTest : public ::testing::Test {
 protected:
  void SetUp() override { game_test::InitEngineOnce(); }
};

TEST_F(EvalInspectTest, FieldsAsTheRootComputesThem) {
  for (const Case& c : Cases) {
    std::vector<EvaluationField> fields;
    std::string error;
    ASSERT_TRUE(InspectEvaluation(c.fen, fields, error)) << c.fen << ": " << error;
    ASSERT_EQ(fields.size(), 15u);
    for (int i = 0; i < 15; ++i) {
      EXPECT_STREQ(fields[i].Name, FieldNames[i]);
      EXPECT_EQ(fields[i].Value, c.values[i]) << c.fen << " " << FieldNames[i];
    }
  }
}

// The four-field form reads like the six-field one.
TEST_F(EvalInspectTest, FourFieldsAreEnough) {
  std::vector<EvaluationField> four, six;
  std::string error;
  ASSERT_TRUE(InspectEvaluation("8/4k3/8/4P3/3K4/8/8/8 w - -", four, error)) << error;
  ASSERT_TRUE(InspectEvaluation("8/4k3/8/4P3/3K4/8/8/8 w - - 0 1", six, error)) << error;
  for (int i = 0; i < 15; ++i) EXPECT_EQ(four[i].Value, six[i].Value) << FieldNames[i];
}

TEST_F(EvalInspectTest, RefusesWhatIsNoPlayablePosition) {
  const char* refused[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0",     // five fields
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",    // short rank
      "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // long rank
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",            // seven ranks
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPXPPP/RNBQKBNR w KQkq - 0 1",   // unknown piece
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",   // side
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1",   // castling
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1",  // en passant
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",   // counter
      "8/8/8/8/8/8/8/K7 w - - 0 1",                                 // no black king
      "k6P/8/8/8/8/8/8/K7 w - - 0 1",                               // pawn on rank 8
      "k7/8/8/8/8/8/8/R6K w - - 0 1",                               // side not to move in check
  };
  const Position game = GamePosition;
  for (const char* fen : refused) {
    std::vector<EvaluationField> fields;
    std::string error;
    EXPECT_FALSE(InspectEvaluation(fen, fields, error)) << fen;
    EXPECT_FALSE(error.empty()) << fen;
    EXPECT_TRUE(fields.empty()) << fen;
  }
  EXPECT_EQ(std::memcmp(&game, &GamePosition, sizeof(Position)), 0);
}

// Standard input: one block per FEN, blocks separated by an empty line, "error" for a FEN that
// fails (with its reason on the error stream), and a failing exit code.
TEST_F(EvalInspectTest, BlocksFromAStream) {
  std::istringstream in(std::string(Cases[0].fen) + "\r\n\n" + "not a fen\n" + Cases[1].fen + "\n");
  std::ostringstream out, err;
  EXPECT_EQ(InspectLines(in, out, err), 1);
  std::istringstream lines(out.str());
  std::vector<std::string> got;
  for (std::string line; std::getline(lines, line);) got.push_back(line);
  ASSERT_EQ(got.size(), 15u + 1 + 1 + 1 + 15);
  EXPECT_EQ(got[0], "PieceSquareScore 6");
  EXPECT_EQ(got[11], "WeightedSum 1");
  EXPECT_EQ(got[15], "");
  EXPECT_EQ(got[16], "error");
  EXPECT_EQ(got[17], "");
  EXPECT_EQ(got[18], "PieceSquareScore 0");
  EXPECT_EQ(got[32], "Score 541");
  const std::string errors = err.str();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);

  std::istringstream good(std::string(Cases[2].fen) + "\n");
  std::ostringstream goodOut;
  EXPECT_EQ(InspectLines(good, goodOut, err), 0);
}

}  // namespace
}  // namespace korvel

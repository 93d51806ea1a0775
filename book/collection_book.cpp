// Books from a whole PGN collection: the games chosen go into a tree of moves with the number of
// games behind each, the rare moves of the book's colour are cut, and the tree's paths become
// the lines of the engine's binary book.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "book/book.h"
#include "platform/platform.h"

namespace korvel {

namespace {

// A lookup never needs a count above two: a move met once gives way to a move met more often,
// and the choice among the others is even.
constexpr int CountThatMatters = 2;
// The book's slots less the "@" at its head and the "#" at its end.
constexpr int GameLineRoom = BookLineCount - 2;

std::vector<std::string> WordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 128) {
      word.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The rating in the tag, or -1 when it holds none ("?", "-", empty).
int RatingOf(const std::string& value) {
  if (value.empty() || value.size() > 5) return -1;
  int rating = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    rating = rating * 10 + (c - '0');
  }
  return rating;
}

// The tree of the games' moves from the start position. Node 0 is the start; a node's depth is
// the number of plies that lead to it. Nodes are only ever appended, so every child comes after
// its parent and a walk from the last node to the first meets children before parents.
class MoveTree {
 public:
  explicit MoveTree(bool blackBook) : blackBook_(blackBook) { nodes_.push_back(Node{}); }

  void AddGame(const std::vector<Move>& moves) {
    int node = 0;
    ++nodes_[0].Games;
    for (const Move& move : moves) {
      node = ChildFor(node, move);
      ++nodes_[node].Games;
    }
  }

  // Cuts every move of the book's colour played in fewer than minGames games, and what follows
  // it; then every path that no longer ends in a move of the book's colour, which no lookup
  // would ever reach.
  void Prune(int minGames) {
    for (std::size_t n = 1; n < nodes_.size(); ++n) {
      Node& node = nodes_[n];
      node.Alive = nodes_[node.Parent].Alive && !(IsBookMove(n) && node.Games < minGames);
    }
    std::vector<bool> keep(nodes_.size(), false);
    keep[0] = true;
    for (std::size_t n = nodes_.size() - 1; n > 0; --n) {
      if (nodes_[n].Alive && (keep[n] || IsBookMove(n))) {
        keep[n] = true;
        keep[nodes_[n].Parent] = true;
      }
    }
    for (std::size_t n = 1; n < nodes_.size(); ++n) nodes_[n].Alive = keep[n];
  }

  // The copies of each node's own line and the lines of its subtree. A line ends on a move of
  // the book's colour; each such move is met in as many lines as games played it, up to two.
  void CountLines() {
    for (Node& node : nodes_) node.ChildLines = 0;
    for (std::size_t n = nodes_.size() - 1; n > 0; --n) {
      Node& node = nodes_[n];
      if (!node.Alive) continue;
      SetOwnLines(n);
      nodes_[node.Parent].ChildLines += node.Lines;
    }
    nodes_[0].Lines = nodes_[0].ChildLines;
  }

  int Lines() const { return nodes_[0].Lines; }

  // Drops the least played moves of the book's colour at the ends of lines, the deepest first
  // among equals, until the lines fit.
  void FitInto(int room) {
    std::set<std::tuple<int, int, int>> ends;  // games, minus depth, minus index
    const auto endKey = [this](std::size_t n) {
      return std::make_tuple(nodes_[n].Games, -nodes_[n].Depth, -int(n));
    };
    for (std::size_t n = 1; n < nodes_.size(); ++n) {
      if (nodes_[n].Alive && nodes_[n].ChildLines == 0) ends.insert(endKey(n));
    }
    while (Lines() > room && !ends.empty()) {
      const std::size_t end = std::size_t(-std::get<2>(*ends.begin()));
      ends.erase(ends.begin());
      nodes_[end].Alive = false;
      int change = -nodes_[end].Lines;
      nodes_[end].Lines = 0;
      for (std::size_t n = nodes_[end].Parent;; n = nodes_[n].Parent) {
        Node& node = nodes_[n];
        node.ChildLines += change;
        if (n == 0) {
          node.Lines = node.ChildLines;
          break;
        }
        const int before = node.Lines;
        if (!IsBookMove(n) && node.ChildLines == 0) {
          // The other side's move now leads to nothing of the book's colour.
          node.Alive = false;
          node.Lines = 0;
        } else {
          SetOwnLines(n);
          if (node.ChildLines == 0) ends.insert(endKey(n));
        }
        change = node.Lines - before;
        if (change == 0) break;
      }
    }
  }

  // The lines, each as its bytes, in the book's numbering: a walk of the tree with the most
  // played move first, so that neighbouring lines share their first moves.
  void AppendLines(std::vector<std::vector<std::uint8_t>>& lines) const {
    std::vector<std::uint8_t> path;
    AppendFrom(0, path, lines);
  }

 private:
  struct Node {
    Move LastMove{};
    int Parent = 0;
    int FirstChild = -1;
    int NextSibling = -1;
    int Depth = 0;
    int Games = 0;
    bool Alive = true;
    int OwnLines = 0;    // copies of the line that ends here
    int ChildLines = 0;  // lines through the children
    int Lines = 0;       // OwnLines + ChildLines
  };

  // Plies 1, 3, 5 ... are White's moves, 2, 4, 6 ... Black's.
  bool IsBookMove(std::size_t n) const {
    return n != 0 && (nodes_[n].Depth % 2 == 1) != blackBook_;
  }

  void SetOwnLines(std::size_t n) {
    Node& node = nodes_[n];
    node.OwnLines =
        IsBookMove(n) ? std::max(0, std::min(node.Games, CountThatMatters) - node.ChildLines) : 0;
    node.Lines = node.OwnLines + node.ChildLines;
  }

  int ChildFor(int parent, const Move& move) {
    for (int child = nodes_[parent].FirstChild; child >= 0; child = nodes_[child].NextSibling) {
      if (nodes_[child].LastMove == move) return child;
    }
    Node node;
    node.LastMove = move;
    node.Parent = parent;
    node.Depth = nodes_[parent].Depth + 1;
    node.NextSibling = nodes_[parent].FirstChild;
    nodes_.push_back(node);
    const int child = int(nodes_.size() - 1);
    nodes_[parent].FirstChild = child;
    return child;
  }

  void AppendFrom(std::size_t n, std::vector<std::uint8_t>& path,
                  std::vector<std::vector<std::uint8_t>>& lines) const {
    for (int copy = 0; copy < nodes_[n].OwnLines; ++copy) lines.push_back(path);
    std::vector<int> children;
    for (int child = nodes_[n].FirstChild; child >= 0; child = nodes_[child].NextSibling) {
      if (nodes_[child].Alive) children.push_back(child);
    }
    std::sort(children.begin(), children.end(), [this](int a, int b) {
      if (nodes_[a].Games != nodes_[b].Games) return nodes_[a].Games > nodes_[b].Games;
      return MoveWord(nodes_[a].LastMove) < MoveWord(nodes_[b].LastMove);
    });
    for (int child : children) {
      // The black book is stored in the numbering of the engine's mirrored board.
      const Move move = blackBook_ ? MirrorMove(nodes_[child].LastMove) : nodes_[child].LastMove;
      path.push_back(move.From);
      path.push_back(move.To);
      AppendFrom(std::size_t(child), path, lines);
      path.resize(path.size() - 2);
    }
  }

  bool blackBook_;
  std::vector<Node> nodes_;
};

// Why the game gives the side's book nothing, or empty when it is used.
std::string ReasonToLeaveOut(const PgnGame& game, int side, const CollectionBookOptions& options) {
  const std::string colour = side == 0 ? "White" : "Black";
  if (game.SetUp) return "set up from a position (only games from the start are used)";
  if (!options.Players.empty()) {
    const std::string name = game.Tag(colour);
    const bool named =
        std::any_of(options.Players.begin(), options.Players.end(),
                    [&](const std::string& asked) { return IsNamedPlayer(name, asked); });
    if (!named) return colour + " is none of the players named";
  }
  if (options.MinElo > 0 && RatingOf(game.Tag(colour + "Elo")) < options.MinElo) {
    return colour + " not rated " + std::to_string(options.MinElo) + " or more";
  }
  if (options.SkipLosses) {
    const std::string result = game.Result.empty() ? game.Tag("Result") : game.Result;
    if (result == (side == 0 ? "0-1" : "1-0")) return "lost by " + colour;
  }
  if (game.Moves.empty()) {
    return game.Stopped ? "no move could be read (named above)" : "no moves";
  }
  return std::string();
}

// The game's first plies as a book stores them: a book line promotes to queens only, so a line
// ends before an under-promotion.
std::vector<Move> BookPlies(const PgnGame& game, int maxPlies) {
  std::vector<Move> plies;
  for (const Move& move : game.Moves) {
    if (int(plies.size()) >= maxPlies) break;
    if (move.Promo != 0 && move.Promo != WhiteQueen && move.Promo != BlackQueen) break;
    plies.push_back(move);
  }
  return plies;
}

}  // namespace

bool IsNamedPlayer(const std::string& tagValue, const std::string& asked) {
  const std::vector<std::string> wanted = WordsOf(asked);
  if (wanted.empty()) return false;
  const std::vector<std::string> words = WordsOf(tagValue);
  return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  });
}

bool BuildCollectionBooks(const std::vector<std::string>& pgnPaths,
                          const CollectionBookOptions& options,
                          CollectionBook (&books)[BookSideCount],
                          std::vector<std::string>& problems) {
  const int maxPlies = std::clamp(options.MaxPlies, 1, CollectionMaxPlies);
  const int minGames = std::max(options.MinGames, 1);
  MoveTree trees[BookSideCount] = {MoveTree(false), MoveTree(true)};
  int cutShort[BookSideCount] = {0, 0};
  for (CollectionBook& book : books) book = CollectionBook{};

  // 1. Every game of every file, into the tree of each book it is chosen for.
  const auto takeGame = [&](const PgnGame& game) {
    for (int side = 0; side < BookSideCount; ++side) {
      if (!options.Build[side]) continue;
      BookBuildReport& report = books[side].Report;
      ++report.GamesRead;
      const std::string reason = ReasonToLeaveOut(game, side, options);
      if (!reason.empty()) {
        report.Skip(reason);
        continue;
      }
      ++report.GamesUsed;
      if (game.Stopped && int(game.Moves.size()) < maxPlies) ++cutShort[side];
      trees[side].AddGame(BookPlies(game, maxPlies));
    }
  };
  bool readAll = true;
  for (const std::string& path : pgnPaths) {
    TextFileReader input;
    if (!input.Open(path)) {
      for (CollectionBook& book : books) {
        book.Report.FileFailed = true;
        book.Report.FileProblem = "cannot open " + path + ": no book is built";
      }
      readAll = false;
      continue;
    }
    PgnConverter converter([](const std::string&) {}, takeGame);
    std::string line;
    while (input.ReadLine(line)) converter.AddLine(line);
    converter.Finish();
    if (input.Failed()) {
      for (CollectionBook& book : books) {
        book.Report.FileFailed = true;
        book.Report.FileProblem = "cannot read " + path + " to its end: no book is built";
      }
      readAll = false;
    }
    problems.insert(problems.end(), converter.Problems().begin(), converter.Problems().end());
  }
  if (!readAll) return false;

  // 2. The lines of each book, cut to what it holds.
  for (int side = 0; side < BookSideCount; ++side) {
    if (!options.Build[side]) continue;
    CollectionBook& book = books[side];
    const std::string colour = side == 0 ? "White" : "Black";
    if (cutShort[side] > 0) {
      book.Report.Notes.push_back(std::to_string(cutShort[side]) +
                                  (cutShort[side] == 1 ? " game" : " games") +
                                  " used up to a move that could not be read");
    }
    MoveTree& tree = trees[side];
    tree.Prune(minGames);
    tree.CountLines();
    const int allLines = tree.Lines();
    tree.FitInto(GameLineRoom);
    if (tree.Lines() < allLines) {
      book.Report.Notes.push_back(
          "the games give " + std::to_string(allLines) + " lines, more than a book holds (" +
          std::to_string(GameLineRoom) + "): kept " + std::to_string(tree.Lines()) +
          ", those of the most played moves");
    }
    if (tree.Lines() == 0) {
      book.Report.EmptyBecause = "no move of " + colour + " was played in " +
                                 std::to_string(minGames) + " or more of the games used";
      continue;
    }
    book.Lines.push_back({BookMarkerByte});
    tree.AppendLines(book.Lines);
    book.Lines.push_back({BookEndMarkByte});
    book.Report.LinesWritten = tree.Lines();
  }
  return true;
}

}  // namespace korvel

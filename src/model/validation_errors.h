#pragma once
// Validation collects entries instead of throwing: one list per flow group, each entry with its
// message, severity, category, page code (where the user fixes it) and item (the object).
#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "model/model_common.h"

class CValidationErrors;
class CKelvorNetwork;

// The object an entry is about: a node or link number, a list index, or a link-connector key
// (which needs 64 bits).
using ValidationItem = std::int64_t;

enum EValidationSeverity { SeverityWarning = 0, SeverityCannotRunTransyt = 1, SeverityCannotCreateTransytFile = 2 };
enum EValidationCategory {
  CategoryNetworkParameters = 1,
  CategoryNode = 2,
  CategoryLink = 3,
  CategoryLinkInflow = 4,
  CategoryProgramOptions = 5
};

class CValidationError {
public:
  CValidationError(CValidationErrors* owner, std::string text, int severity, int category, int pageCode,
                   ValidationItem item);
  virtual ~CValidationError() = default;

  virtual std::string GetObjectText() const;
  virtual std::string GetCategoryText() const { return {}; }
  virtual std::string GetObjectIdText() const { return {}; }
  virtual std::string GetSeverityText() const { return {}; }
  virtual int CompareObject(const CValidationError& other) const;
  virtual int CompareText(const CValidationError& other) const;
  virtual int CompareSeverity(const CValidationError& other) const;

  const std::string& GetText() const { return m_text; }
  int GetSeverity() const { return m_severity; }
  int GetCategory() const { return m_category; }
  int GetPageCode() const { return m_pageCode; }
  ValidationItem GetItem() const { return m_item; }
  CValidationErrors* GetOwner() const { return m_owner; }

protected:
  friend class CValidationErrors;
  // Makes a cleared entry the new one it is reused for (see CValidationErrors::Clear).
  void Reuse(CValidationErrors* owner, std::string&& text, int severity, int category, int pageCode,
             ValidationItem item) {
    m_text = std::move(text);
    m_severity = severity;
    m_category = category;
    m_pageCode = pageCode;
    m_item = item;
    m_owner = owner;
  }

  std::string m_text;
  int m_severity;
  int m_category;
  int m_pageCode;
  ValidationItem m_item;
  CValidationErrors* m_owner;
};

class CNetworkValidationError : public CValidationError {
public:
  using CValidationError::CValidationError;
  std::string GetCategoryText() const override;
  std::string GetObjectIdText() const override;
  std::string GetSeverityText() const override;
  int CompareObject(const CValidationError& other) const override;
  int CompareSeverity(const CValidationError& other) const override;

private:
  CKelvorNetwork* GetNetwork() const;
};

class CValidationErrors {
public:
  CValidationErrors() = default;
  CValidationErrors(const CValidationErrors&) = delete;
  CValidationErrors& operator=(const CValidationErrors&) = delete;
  virtual ~CValidationErrors();
  // The text is taken by value: a message made for the entry moves in without a copy.
  virtual CValidationError* CreateError(std::string text, int severity, int category, int pageCode,
                                        ValidationItem item);

  CValidationError* AddError(std::string text, int severity, int category, int pageCode, ValidationItem item);
  // Moves every entry to the end of `into`, in order. For entries made as `into`'s own (their
  // owner is `into`) and kept aside here while other entries went before them.
  void MoveEntriesTo(CValidationErrors& into);
  // Empties the list. The entries' objects are kept for the entries made after (a network's list
  // is emptied and filled again at every validation, with tens of thousands of entries on a large
  // network: freeing them all and asking for them again costs more than the checks that make them).
  void Clear();
  // Counted as entries are added, for the three severities; others by a walk of the list.
  int CountBySeverity(int severity) const;
  int GetCount() const { return static_cast<int>(m_errors.size()); }
  CValidationError* GetError(int index) const { return m_errors.at(static_cast<std::size_t>(index)); }

  bool m_upToDate = false;
  bool m_changed = true;

  class CErrorIter : public CVectorIter<std::vector<CValidationError*>, CValidationError> {
  public:
    explicit CErrorIter(const CValidationErrors& list) : CVectorIter(list.m_errors) {}
    virtual ~CErrorIter() = default;
  };

protected:
  // A new entry of type Entry, made from a cleared one of that type where the list keeps one.
  template <class Entry>
  CValidationError* MakeEntry(std::string&& text, int severity, int category, int pageCode, ValidationItem item) {
    if (!m_spare.empty() && typeid(*m_spare.back()) == typeid(Entry)) {
      CValidationError* e = m_spare.back();
      m_spare.pop_back();
      e->Reuse(this, std::move(text), severity, category, pageCode, item);
      return e;
    }
    return new Entry(this, std::move(text), severity, category, pageCode, item);
  }

private:
  std::vector<CValidationError*> m_errors;
  std::vector<CValidationError*> m_spare;  // cleared entries, the first cleared last
  int m_severityCounts[3] = {0, 0, 0};     // entries of each of the three severities
};

class CNetworkValidationErrors : public CValidationErrors {
public:
  explicit CNetworkValidationErrors(CKelvorNetwork* network) : m_network(network) {}
  CValidationError* CreateError(std::string text, int severity, int category, int pageCode,
                                ValidationItem item) override;
  CNetworkValidationError* AddError(std::string text, int severity, int category, int pageCode,
                                    ValidationItem item) {
    return static_cast<CNetworkValidationError*>(
        CValidationErrors::AddError(std::move(text), severity, category, pageCode, item));
  }
  CKelvorNetwork* GetNetwork() const { return m_network; }

private:
  CKelvorNetwork* m_network;
};

// While a network is validated nothing in it changes, so a value that several of its checks ask
// for (a stage run's minimum) is worked out once in a validation and kept for the rest of it. A
// pass is open on this thread while an object of this class lives; an inner one joins the open
// pass. Each pass has its own number, so nothing kept in one is taken for the next.
class CValidationPass {
public:
  CValidationPass();
  ~CValidationPass();
  CValidationPass(const CValidationPass&) = delete;
  CValidationPass& operator=(const CValidationPass&) = delete;
  // The number of the pass open on this thread; 0 when none is.
  static std::uint64_t Current() { return t_current; }

private:
  bool m_outermost;
  static thread_local std::uint64_t t_current;
};

// Adds an entry to any list, typed as the network's list where it is one (validators are handed
// the base type).
CValidationError* AddValidationError(CValidationErrors* errors, std::string text, int severity, int category,
                                     int pageCode, ValidationItem item);

class CNetworkValidationFlowGroupErrors {
public:
  explicit CNetworkValidationFlowGroupErrors(CKelvorNetwork* network) : m_network(network) {}
  CNetworkValidationFlowGroupErrors(const CNetworkValidationFlowGroupErrors&) = delete;
  CNetworkValidationFlowGroupErrors& operator=(const CNetworkValidationFlowGroupErrors&) = delete;
  virtual ~CNetworkValidationFlowGroupErrors();

  CNetworkValidationErrors* GetErrors(int flowGroupId);
  CNetworkValidationErrors* GetErrorsConst(int flowGroupId) { return GetErrors(flowGroupId); }
  void Remove(int flowGroupId);
  void RemoveAll();
  bool Has(int flowGroupId) const { return m_lists.count(flowGroupId) != 0; }

private:
  CKelvorNetwork* m_network;
  std::map<int, CNetworkValidationErrors*> m_lists;
};

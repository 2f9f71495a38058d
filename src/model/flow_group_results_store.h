#pragma once
// What the flow groups ask of the network's TRANSYT results: a result per flow group, added and
// removed with the flow group, and marked out of date when the model changes. CTransytResults
// implements it and the network owns one (CKelvorNetwork::GetTransytResults).
class CTransytResult;

class CFlowGroupResultsStore {
public:
  virtual ~CFlowGroupResultsStore() = default;
  // The new result, or null when the flow group already has one.
  virtual CTransytResult* AddResult(int flowGroupId) = 0;
  virtual void RemoveResult(int flowGroupId) = 0;
  virtual void RemoveAllResults() = 0;
  // Marks one flow group's result, or every result when the id is negative, out of date.
  virtual void InvalidateResults(int flowGroupId) = 0;
};

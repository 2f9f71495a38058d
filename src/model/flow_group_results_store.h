#pragma once
// What the network asks of its TRANSYT results store: a result per flow group, added and removed
// with the flow group, and marked out of date when the model changes. The results classes
// implement it; the network owns the store it is given (see CKelvorNetwork::SetTransytResults).
class CFlowGroupResultsStore {
public:
  virtual ~CFlowGroupResultsStore() = default;
  virtual void AddResult(int flowGroupId) = 0;
  virtual void RemoveResult(int flowGroupId) = 0;
  virtual void RemoveAllResults() = 0;
  virtual void InvalidateResults(int flowGroupId) = 0;
};

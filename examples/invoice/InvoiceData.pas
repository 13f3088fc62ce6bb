unit InvoiceData;

interface

uses
  SysUtils, Classes, Contnrs, Variants, ADODB;

type
  TInvoiceStatus = (isDraft, isOpen, isPaid);

  TInvoice = class
  public
    Id: Integer;
    Number, Customer, Notes: string;
    InvoiceDate, DueDate: TDateTime;
    Amount: Currency;
    Status: TInvoiceStatus;
    function DaysOverdue: Integer;
    function StatusText: string;
  end;

procedure LoadInvoices(Connection: TADOConnection; List: TObjectList);
procedure SaveInvoice(Connection: TADOConnection; Invoice: TInvoice);
procedure DeleteInvoice(Connection: TADOConnection; Invoice: TInvoice);
procedure ExportInvoices(List: TObjectList; const FileName: string);

implementation

uses
  AppStrings;

const
  // The table layout is fixed; none of this reaches the user.
  SqlSelect = 'SELECT Id, Number, Customer, InvoiceDate, DueDate, Amount, ' +
    'Status, Notes FROM Invoices ORDER BY InvoiceDate DESC';
  SqlInsert = 'INSERT INTO Invoices (Number, Customer, InvoiceDate, DueDate, ' +
    'Amount, Status, Notes) VALUES (:Number, :Customer, :InvoiceDate, ' +
    ':DueDate, :Amount, :Status, :Notes)';
  SqlDelete = 'DELETE FROM Invoices WHERE Id = :Id';

function TInvoice.DaysOverdue: Integer;
begin
  if Status = isOpen then
    Result := Trunc(Date - DueDate)
  else
    Result := 0;
end;

function TInvoice.StatusText: string;
begin
  if DaysOverdue = 1 then
    Result := SOverdueOne
  else if DaysOverdue > 1 then
    Result := Format(SOverdue, [DaysOverdue])
  else if Status = isDraft then
    Result := SStatusDraft
  else if Status = isOpen then
    Result := SStatusOpen
  else
    Result := SStatusPaid;
end;

procedure LoadInvoices(Connection: TADOConnection; List: TObjectList);
var
  Query: TADOQuery;
  Invoice: TInvoice;
begin
  List.Clear;
  Query := TADOQuery.Create(nil);
  try
    Query.Connection := Connection;
    Query.SQL.Text := SqlSelect;
    Query.Open;
    while not Query.Eof do
    begin
      Invoice := TInvoice.Create;
      Invoice.Id := Query.FieldByName('Id').AsInteger;
      Invoice.Number := Query.FieldByName('Number').AsString;
      Invoice.Customer := Query.FieldByName('Customer').AsString;
      Invoice.InvoiceDate := Query.FieldByName('InvoiceDate').AsDateTime;
      Invoice.DueDate := Query.FieldByName('DueDate').AsDateTime;
      Invoice.Amount := Query.FieldByName('Amount').AsCurrency;
      Invoice.Status := TInvoiceStatus(Query.FieldByName('Status').AsInteger);
      Invoice.Notes := Query.FieldByName('Notes').AsString;
      List.Add(Invoice);
      Query.Next;
    end;
  finally
    Query.Free;
  end;
end;

procedure Execute(Conn: TADOConnection; const Sql, Names: string;
  const Values: Variant);
begin
  with TADOQuery.Create(nil) do
  try
    Connection := Conn;
    SQL.Text := Sql;
    Parameters.ParamValues[Names] := Values;
    ExecSQL;
  finally
    Free;
  end;
end;

procedure SaveInvoice(Connection: TADOConnection; Invoice: TInvoice);
begin
  try
    // An edited invoice replaces its old row; nothing else refers to the Id.
    if Invoice.Id <> 0 then
      DeleteInvoice(Connection, Invoice);
    Execute(Connection, SqlInsert, 'Number;Customer;InvoiceDate;DueDate;Amount;Status;Notes',
      VarArrayOf([Invoice.Number, Invoice.Customer, Invoice.InvoiceDate,
        Invoice.DueDate, Invoice.Amount, Ord(Invoice.Status), Invoice.Notes]));
  except
    on E: Exception do
      raise Exception.CreateFmt(SCannotSave, [Invoice.Number, E.Message]);
  end;
end;

procedure DeleteInvoice(Connection: TADOConnection; Invoice: TInvoice);
begin
  Execute(Connection, SqlDelete, 'Id', Invoice.Id);
end;

procedure ExportInvoices(List: TObjectList; const FileName: string);
var
  Lines: TStringList;
  I: Integer;
begin
  Lines := TStringList.Create;
  try
    // The header stays English so that other programs can read the file.
    Lines.Add('Number;Customer;Date;Due;Amount;Status');
    for I := 0 to List.Count - 1 do
      with TInvoice(List[I]) do
        Lines.Add(Number + CsvSeparator + AnsiQuotedStr(Customer, '"') +
          CsvSeparator + FormatDateTime(IsoDate, InvoiceDate) + CsvSeparator +
          FormatDateTime(IsoDate, DueDate) + CsvSeparator +
          FormatFloat('0.00', Amount) + CsvSeparator + IntToStr(Ord(Status)));
    Lines.SaveToFile(FileName);
  finally
    Lines.Free;
  end;
end;

end.

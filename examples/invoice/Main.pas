unit Main;

interface

uses
  Windows, SysUtils, Classes, Contnrs, Controls, Forms, Dialogs, Menus,
  ComCtrls, StdCtrls, ExtCtrls, ActnList, Registry, ADODB,
  InvoiceData;

type
  TMainForm = class(TForm)
    MainMenu: TMainMenu;
    FileMenu, OpenItem, ExportItem, ExitItem: TMenuItem;
    InvoiceMenu, NewItem, EditItem, DeleteItem, PaidItem: TMenuItem;
    HelpMenu, ContentsItem, AboutItem: TMenuItem;
    Actions: TActionList;
    NewAction, EditAction, DeleteAction, PaidAction: TAction;
    FilterPanel: TPanel;
    FilterLabel: TLabel;
    FilterCombo: TComboBox;
    InvoiceList: TListView;
    StatusBar: TStatusBar;
    OpenDialog: TOpenDialog;
    SaveDialog: TSaveDialog;
    Connection: TADOConnection;
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
    procedure OpenItemClick(Sender: TObject);
    procedure ExportItemClick(Sender: TObject);
    procedure ExitItemClick(Sender: TObject);
    procedure AboutItemClick(Sender: TObject);
    procedure NewActionExecute(Sender: TObject);
    procedure EditActionExecute(Sender: TObject);
    procedure DeleteActionExecute(Sender: TObject);
    procedure PaidActionExecute(Sender: TObject);
    procedure FilterComboChange(Sender: TObject);
  private
    FInvoices: TObjectList;
    FFileName: string;
    procedure OpenDatabase(const FileName: string);
    procedure RefreshList;
    function Selected: TInvoice;
  end;

var
  MainForm: TMainForm;

implementation

uses
  AppStrings, InvoiceDlg, About;

{$R *.dfm}

const
  FilterOverdue = 2;
  ConnectionText = 'Provider=Jet.OLEDB.4.0;Data Source=%s;Persist Security Info=False';

procedure TMainForm.FormCreate(Sender: TObject);
begin
  FInvoices := TObjectList.Create(True);
  FFileName := ExtractFilePath(ParamStr(0)) + DefaultDatabase;
  with TRegistry.Create do
  try
    if OpenKeyReadOnly(RegKey) and ValueExists(RegDatabase) then
      FFileName := ReadString(RegDatabase);
  finally
    Free;
  end;
  FilterCombo.ItemIndex := 0;
  OpenDatabase(FFileName);
end;

procedure TMainForm.FormDestroy(Sender: TObject);
begin
  with TRegistry.Create do
  try
    if OpenKey(RegKey, True) then
      WriteString(RegDatabase, FFileName);
  finally
    Free;
  end;
  FInvoices.Free;
end;

procedure TMainForm.OpenDatabase(const FileName: string);
var
  I, Overdue: Integer;
begin
  FFileName := FileName;
  Caption := Format('%s - %s', [SAppTitle, ExtractFileName(FileName)]);
  Connection.Connected := False;
  Connection.ConnectionString := Format(ConnectionText, [FileName]);
  try
    Connection.Connected := True;
    LoadInvoices(Connection, FInvoices);
  except
    MessageDlg(Format(SCannotOpen, [FileName]), mtError, [mbOK], 0);
  end;
  StatusBar.Panels[2].Text := Format(SLoaded, [FInvoices.Count, ExtractFileName(FileName)]);
  Overdue := 0;
  for I := 0 to FInvoices.Count - 1 do
    Inc(Overdue, Ord(TInvoice(FInvoices[I]).DaysOverdue > 0));
  if (Overdue > 0) and (MessageDlg(Format(SOverdueReminder, [Overdue]),
    mtInformation, [mbYes, mbNo], 0) = mrYes) then
    FilterCombo.ItemIndex := FilterOverdue;
  RefreshList;
end;

procedure TMainForm.RefreshList;
var
  I: Integer;
  Invoice: TInvoice;
  Shown: Boolean;
  Total: Currency;
begin
  Total := 0;
  InvoiceList.Items.BeginUpdate;
  try
    InvoiceList.Items.Clear;
    for I := 0 to FInvoices.Count - 1 do
    begin
      Invoice := TInvoice(FInvoices[I]);
      if Invoice.Status = isOpen then
        Total := Total + Invoice.Amount;
      case FilterCombo.ItemIndex of
        1: Shown := Invoice.Status = isOpen;
        FilterOverdue: Shown := Invoice.DaysOverdue > 0;
        3: Shown := Invoice.Status = isPaid;
      else
        Shown := True;
      end;
      if Shown then
        with InvoiceList.Items.Add do
        begin
          Caption := Invoice.Number;
          Data := Invoice;
          SubItems.Add(Invoice.Customer);
          SubItems.Add(FormatDateTime('ddddd', Invoice.InvoiceDate));
          SubItems.Add(FormatDateTime('ddddd', Invoice.DueDate));
          SubItems.Add(FormatFloat(MoneyFormat, Invoice.Amount));
          SubItems.Add(Invoice.StatusText);
        end;
    end;
  finally
    InvoiceList.Items.EndUpdate;
  end;
  if InvoiceList.Items.Count = 1 then
    StatusBar.Panels[0].Text := SInvoiceCountOne
  else
    StatusBar.Panels[0].Text := Format(SInvoiceCount, [InvoiceList.Items.Count]);
  StatusBar.Panels[1].Text := Format(STotal, [FormatFloat(MoneyFormat, Total)]);
end;

function TMainForm.Selected: TInvoice;
begin
  if InvoiceList.Selected = nil then
    Result := nil
  else
    Result := TInvoice(InvoiceList.Selected.Data);
end;

procedure TMainForm.OpenItemClick(Sender: TObject);
begin
  OpenDialog.FileName := FFileName;
  if OpenDialog.Execute then
    OpenDatabase(OpenDialog.FileName);
end;

procedure TMainForm.ExportItemClick(Sender: TObject);
begin
  SaveDialog.Filter := SCsvFilter;
  SaveDialog.FileName := ChangeFileExt(ExtractFileName(FFileName), '.csv');
  if SaveDialog.Execute then
  begin
    ExportInvoices(FInvoices, SaveDialog.FileName);
    ShowMessage(Format(SExportDone, [FInvoices.Count, SaveDialog.FileName]));
  end;
end;

procedure TMainForm.ExitItemClick(Sender: TObject);
begin
  Close;
end;

procedure TMainForm.AboutItemClick(Sender: TObject);
begin
  ShowAbout;
end;

procedure TMainForm.NewActionExecute(Sender: TObject);
var
  Invoice: TInvoice;
begin
  Invoice := TInvoice.Create;
  Invoice.Number := Format(NumberFormat, [FInvoices.Count + 1]);
  Invoice.InvoiceDate := Date;
  Invoice.DueDate := Date + 30;
  if EditInvoice(Invoice, True) then
  begin
    SaveInvoice(Connection, Invoice);
    FInvoices.Insert(0, Invoice);
    RefreshList;
  end
  else
    Invoice.Free;
end;

procedure TMainForm.EditActionExecute(Sender: TObject);
begin
  if (Selected <> nil) and EditInvoice(Selected, False) then
  begin
    SaveInvoice(Connection, Selected);
    RefreshList;
  end;
end;

procedure TMainForm.DeleteActionExecute(Sender: TObject);
var
  Msg: string;
  I: Integer;
begin
  if InvoiceList.SelCount = 0 then
    Exit;
  if InvoiceList.SelCount = 1 then
    Msg := Format(SConfirmDelete, [Selected.Number])
  else
    Msg := Format(SConfirmDeleteMany, [InvoiceList.SelCount]);
  if MessageDlg(Msg, mtConfirmation, [mbYes, mbNo], 0) <> mrYes then
    Exit;
  for I := InvoiceList.Items.Count - 1 downto 0 do
    if InvoiceList.Items[I].Selected then
    begin
      DeleteInvoice(Connection, TInvoice(InvoiceList.Items[I].Data));
      FInvoices.Remove(TObject(InvoiceList.Items[I].Data));
    end;
  RefreshList;
end;

procedure TMainForm.PaidActionExecute(Sender: TObject);
begin
  if (Selected <> nil) and (MessageDlg('Mark invoice ' + Selected.Number +
    ' as paid?', mtConfirmation, [mbYes, mbNo], 0) = mrYes) then
  begin
    Selected.Status := isPaid;
    SaveInvoice(Connection, Selected);
    RefreshList;
  end;
end;

procedure TMainForm.FilterComboChange(Sender: TObject);
begin
  RefreshList;
end;

end.

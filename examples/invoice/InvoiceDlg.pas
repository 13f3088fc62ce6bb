unit InvoiceDlg;

interface

uses
  Windows, SysUtils, Classes, Controls, Forms, Dialogs, StdCtrls, ExtCtrls,
  ComCtrls, StdDlg, InvoiceData;

type
  TInvoiceDialog = class(TStandardDialog)
    NumberLabel: TLabel;
    NumberEdit: TEdit;
    CustomerLabel: TLabel;
    CustomerCombo: TComboBox;
    DateLabel: TLabel;
    DatePicker: TDateTimePicker;
    TermsLabel: TLabel;
    TermsCombo: TComboBox;
    DueLabel: TLabel;
    DuePicker: TDateTimePicker;
    AmountLabel: TLabel;
    AmountEdit: TEdit;
    StatusGroup: TRadioGroup;
    NotesLabel: TLabel;
    NotesMemo: TMemo;
    TaxNote: TLabel;
    procedure TermsComboChange(Sender: TObject);
  private
    FAmount: Currency;
  protected
    function CanAccept: Boolean; override;
  end;

function EditInvoice(Invoice: TInvoice; IsNew: Boolean): Boolean;

implementation

uses
  AppStrings;

{$R *.dfm}

const
  // Days to pay for each entry of TermsCombo; the last entry leaves the date alone.
  TermDays: array[0..3] of Integer = (0, 14, 30, -1);

resourcestring
  SNewInvoice = 'New Invoice';
  SEditInvoice = 'Invoice %s';

function EditInvoice(Invoice: TInvoice; IsNew: Boolean): Boolean;
var
  Dialog: TInvoiceDialog;
begin
  Dialog := TInvoiceDialog.Create(Application);
  try
    if IsNew then
      Dialog.Caption := SNewInvoice
    else
      Dialog.Caption := Format(SEditInvoice, [Invoice.Number]);
    Dialog.NumberEdit.Text := Invoice.Number;
    Dialog.NumberEdit.ReadOnly := not IsNew;
    Dialog.CustomerCombo.Text := Invoice.Customer;
    Dialog.DatePicker.Date := Invoice.InvoiceDate;
    Dialog.DuePicker.Date := Invoice.DueDate;
    Dialog.AmountEdit.Text := FormatFloat(MoneyFormat, Invoice.Amount);
    Dialog.AmountEdit.Hint := SAmountHint;
    Dialog.StatusGroup.ItemIndex := Ord(Invoice.Status);
    Dialog.NotesMemo.Text := Invoice.Notes;
    Result := Dialog.ShowModal = mrOk;
    if Result then
    begin
      Invoice.Number := Trim(Dialog.NumberEdit.Text);
      Invoice.Customer := Trim(Dialog.CustomerCombo.Text);
      Invoice.InvoiceDate := Dialog.DatePicker.Date;
      Invoice.DueDate := Dialog.DuePicker.Date;
      Invoice.Amount := Dialog.FAmount;
      Invoice.Status := TInvoiceStatus(Dialog.StatusGroup.ItemIndex);
      Invoice.Notes := Dialog.NotesMemo.Text;
    end;
  finally
    Dialog.Free;
  end;
end;

procedure TInvoiceDialog.TermsComboChange(Sender: TObject);
begin
  if (TermsCombo.ItemIndex >= 0) and (TermDays[TermsCombo.ItemIndex] >= 0) then
    DuePicker.Date := DatePicker.Date + TermDays[TermsCombo.ItemIndex];
end;

function TInvoiceDialog.CanAccept: Boolean;
var
  Text: string;
begin
  if Trim(CustomerCombo.Text) = '' then
    Refuse(CustomerCombo, SNoCustomer);
  Text := StringReplace(Trim(AmountEdit.Text), ThousandSeparator, '', [rfReplaceAll]);
  if not TryStrToCurr(Text, FAmount) or (FAmount < 0) then
    Refuse(AmountEdit, Format(SBadAmount, [AmountEdit.Text]));
  if DuePicker.Date < DatePicker.Date then
    Refuse(DuePicker, SBadDueDate);
  if (StatusGroup.ItemIndex = Ord(isPaid)) and (FAmount = 0) and
    (MessageDlg('The invoice is marked as paid but its amount is zero.'#13#10 +
      'Keep it anyway?', mtConfirmation, [mbYes, mbNo], 0) <> mrYes) then
    Refuse(AmountEdit, 'Please enter the amount that was paid.');
  Result := True;
end;

end.

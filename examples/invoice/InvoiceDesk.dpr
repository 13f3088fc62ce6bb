program InvoiceDesk;

uses
  Forms,
  Main in 'Main.pas' {MainForm},
  StdDlg in 'StdDlg.pas' {StandardDialog},
  InvoiceDlg in 'InvoiceDlg.pas' {InvoiceDialog},
  About in 'About.pas' {AboutBox},
  InvoiceData in 'InvoiceData.pas',
  AppStrings in 'AppStrings.pas';

{$R *.res}

begin
  Application.Initialize;
  Application.Title := 'Invoice Desk';
  Application.HelpFile := 'InvDesk.hlp';
  Application.CreateForm(TMainForm, MainForm);
  Application.Run;
end.
